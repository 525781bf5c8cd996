#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <string>

class SqliteDatabase;

// Owns the local database file veltra.db and the one connection to it, which
// is opened on first use and then held for the life of the process.
class DatabaseHelper final {
public:
    // The version of the newest upgrade step.
    static const int SchemaVersion;

    // The one process-wide helper; taking it does not touch the file.
    static DatabaseHelper &instance();

    // The open connection, opening (and creating or upgrading) the file on first use.
    // Fails with the access layer's error, naming the file; the next call then
    // tries again. A file that is not a database at all is moved aside (never
    // deleted: it may hold answers not yet sent) and a fresh one is made.
    QCoro::Task<SqliteDatabase *> database();

    // The database directory: VELTRA_DATA_DIR when set, else the platform's
    // app-data directory. Created when missing.
    static std::string databaseDirectory();
    static std::string databasePath();

    // Drops the held connection so the next database() opens the file again.
    // The app never calls this; tests and tools that swap files do.
    void closeDatabase();

private:
    DatabaseHelper() = default;

    static std::unique_ptr<SqliteDatabase> _initDatabase();
    static std::unique_ptr<SqliteDatabase> openAndPrepare(const std::string &path);
    static void moveAside(const std::string &path);
    static void createTables(SqliteDatabase &database);
    static void upgradeTables(SqliteDatabase &database, int oldVersion);
    static void createIndexes(SqliteDatabase &database);
    static void restoreSchoolTime(SqliteDatabase &database);

    std::unique_ptr<SqliteDatabase> m_database;
};

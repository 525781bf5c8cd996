#pragma once

#include "data/database/database_helper.h"
#include "platform/sqlite/sqlite_database.h"
#include "support/test_helpers.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

// A fresh data directory for the app's database. While it lives,
// DatabaseHelper opens veltra.db inside it; the held connection is dropped
// when it is made and when it goes away.
class TestDatabase final {
public:
    TestDatabase();
    ~TestDatabase();

    QString directory() const { return m_directory.path(); }
    std::string path() const;

    // Runs work(SqliteDatabase &) on the app's connection, on the database
    // thread (opening the file on first use), and waits for its value.
    template <typename Work>
    auto onConnection(Work work)
    {
        return waitForTask(DatabaseHelper::instance().run(std::move(work)));
    }

    // Runs one statement on the app's connection.
    void execute(const std::string &sql, const std::vector<SqlValue> &arguments = {});
    // The file's stored schema version, through the app's connection.
    int userVersion();
    // The rows of a statement as text, one string per row with "|" between columns.
    std::vector<std::string> rowsOf(const std::string &sql);

private:
    QTemporaryDir m_directory;
};

#pragma once

#include "platform/sqlite/sqlite_database.h"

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

    // The app's connection (opening the file on first use).
    SqliteDatabase &connection();

    // Runs one statement on the app's connection.
    void execute(const std::string &sql);
    // The rows of a statement as text, one string per row with "|" between columns.
    std::vector<std::string> rowsOf(const std::string &sql);

private:
    QTemporaryDir m_directory;
};

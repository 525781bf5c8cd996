#pragma once

#include "platform/sqlite/sql_row.h"
#include "platform/sqlite/sql_value.h"

#include <span>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement: values are only ever bound, never pasted into SQL.
// Reusable: reset() clears the bindings' effect so it can run again.
class SqliteStatement final {
public:
    SqliteStatement(sqlite3 *db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bind(std::span<const SqlValue> values);
    // Runs a statement that returns no rows.
    void execute();
    // Runs the statement and collects every row.
    std::vector<SqlRow> readAll();
    void reset();

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

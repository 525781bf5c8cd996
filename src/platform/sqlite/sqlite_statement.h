#pragma once

#include "platform/sqlite/sql_row.h"
#include "platform/sqlite/sql_value.h"

#include <cstdint>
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
    // Binds one parameter (1-based). The text is not copied: it must stay
    // unchanged until the statement has run.
    void bindNull(int position);
    void bindInteger(int position, std::int64_t value);
    void bindText(int position, std::string_view text);
    // Runs a statement that returns no rows.
    void execute();
    // Runs the statement and collects every row.
    std::vector<SqlRow> readAll();
    // Makes the statement ready to run again and forgets its bound values.
    void reset();
    // Makes it ready to run again, keeping the bound values.
    void rewind();

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

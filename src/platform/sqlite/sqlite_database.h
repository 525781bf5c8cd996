#pragma once

#include "platform/sqlite/conflict_policy.h"
#include "platform/sqlite/sql_row.h"
#include "platform/sqlite/sql_value.h"
#include "platform/sqlite/sqlite_batch.h"
#include "platform/sqlite/sqlite_statement.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
class DatabaseError;

// What to select with query(): SELECT * FROM table [WHERE] [ORDER BY] [LIMIT].
struct QueryOptions {
    std::string_view where = {};
    std::vector<SqlValue> arguments = {};
    std::string_view orderBy = {};
    std::optional<std::int64_t> limit = {};
};

// One open SQLite connection. Statements run one at a time in the order they
// are issued; prepared statements are kept and reused per statement text, and
// a statement in use is never dropped from that cache.
class SqliteDatabase final {
public:
    // The longest a statement waits for a lock held by another connection.
    static constexpr int BusyTimeoutMs = 10;
    // The same for a connection opened read-only.
    static constexpr int ReaderBusyTimeoutMs = 5000;

    // Opens (creating when missing) the file read-write. Throws DatabaseError,
    // also when the file could only be opened for reading.
    // SQLite reads the file only at the first statement: a file that is not a
    // database fails there, with an error that isNotADatabase() recognises.
    static std::unique_ptr<SqliteDatabase> open(const std::string &path);
    // Opens an existing file for reading only; a missing file is an error.
    static std::unique_ptr<SqliteDatabase> openReadOnly(const std::string &path);
    static bool isNotADatabase(const DatabaseError &error);
    // A read or a write that the disk refused: the file may be sound.
    static bool isReadOrWriteFailure(const DatabaseError &error);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    const std::string &path() const { return m_path; }

    void execute(std::string_view sql, const std::vector<SqlValue> &arguments = {});
    // Runs one statement with bound arguments; yields the rows it changed.
    int executeCountingChanges(std::string_view sql, const std::vector<SqlValue> &arguments);
    std::vector<SqlRow> rawQuery(std::string_view sql, const std::vector<SqlValue> &arguments = {});
    std::vector<SqlRow> query(std::string_view table, const QueryOptions &options = {});
    // Yields the number of rows changed.
    int update(std::string_view table, const std::vector<std::string_view> &columns, std::vector<SqlValue> values,
               std::string_view where, const std::vector<SqlValue> &whereArguments);
    // Yields the row id of the inserted row.
    std::int64_t insert(std::string_view table, const std::vector<std::string_view> &columns,
                        const std::vector<SqlValue> &values, ConflictPolicy policy);

    // Commits every statement of the batch in one transaction, or none of them.
    void commit(const SqliteBatch &batch);

    // Runs rowCount inserts through one prepared statement in one transaction,
    // all or none; bindRow(row, statement) binds every column of that row.
    // Unlike a batch, the values go from the caller's data to SQLite uncopied.
    // Yields the rows inserted or replaced; a row that the conflict policy
    // ignored does not count.
    std::size_t insertRows(std::string_view table, const std::vector<std::string_view> &columns, ConflictPolicy policy,
                           std::size_t rowCount, const std::function<void(std::size_t, SqliteStatement &)> &bindRow);

    // The same, but a row whose key is stored already takes the new values of
    // the updated columns and keeps the others; it counts only when one of
    // them changed.
    std::size_t upsertRows(std::string_view table, const std::vector<std::string_view> &columns, std::string_view key,
                           const std::vector<std::string_view> &updated, std::size_t rowCount,
                           const std::function<void(std::size_t, SqliteStatement &)> &bindRow);

    // Work that must land with the next rows that insertRows or upsertRows
    // write into table, or not at all: it runs inside their transaction,
    // before the commit, and goes with it either way. Set again, it replaces
    // the work set before for that table.
    void writeWithNextRowsOf(std::string table, std::function<void(SqliteDatabase &)> work);
    void dropWorkWithNextRowsOf(const std::string &table);

    // Rows written over several calls in one transaction (a table written
    // as its list arrives): beginRows(), any number of addRows(), then
    // commitRows() or rollBackRows(). Nothing else may run in between.
    // Ends an open transaction with a rollback first; raises DatabaseError.
    void beginRows();
    // Runs rowCount statements of sql (an insert or an upsert) through one
    // prepared statement; yields the rows changed. Raises DatabaseError, also
    // when no transaction of beginRows() is open any more.
    std::size_t addRows(std::string_view sql, std::size_t rowCount,
                        const std::function<void(std::size_t, SqliteStatement &)> &bindRow);
    void commitRows();
    void rollBackRows() noexcept { rollback(); }

    // Whether the file has a table of that name.
    bool hasTable(std::string_view name);

    int userVersion();
    void setUserVersion(int version);

    // Runs work inside BEGIN EXCLUSIVE ... COMMIT; rolls back and rethrows on failure.
    template <typename Work>
    void inExclusiveTransaction(Work &&work)
    {
        execute("BEGIN EXCLUSIVE");
        try {
            work();
            execute("COMMIT");
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    struct CachedStatement {
        SqliteStatement statement;
        int uses = 0; // StatementUses holding it; only a statement without any is evicted
    };
    class StatementUse;

    explicit SqliteDatabase(sqlite3 *handle, std::string path);
    static std::unique_ptr<SqliteDatabase> openWith(const std::string &path, int flags);
    StatementUse prepared(std::string_view sql);
    std::size_t writeRows(std::string_view table, std::string_view sql, std::size_t rowCount,
                          const std::function<void(std::size_t, SqliteStatement &)> &bindRow);
    void rollback() noexcept;

    sqlite3 *m_handle = nullptr;
    std::string m_path;
    std::unordered_map<std::string, CachedStatement> m_statements;
    std::unordered_map<std::string, std::function<void(SqliteDatabase &)>> m_withNextRows;
};

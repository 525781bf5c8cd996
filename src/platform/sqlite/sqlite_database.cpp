#include "platform/sqlite/sqlite_database.h"

#include "platform/errors/database_error.h"
#include "platform/sqlite/sql_text.h"
#include "platform/sqlite/sqlite_failure.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace {

// Statement texts come from a small fixed set in our code; the cap only guards
// against a caller that builds many distinct texts.
constexpr std::size_t MaxCachedStatements = 128;

} // namespace

// A cached statement held for one use: the cache keeps it while any use holds
// it, and the use leaves its bindings and cursor clean whatever happens.
class SqliteDatabase::StatementUse final {
public:
    explicit StatementUse(CachedStatement &cached) : m_cached(&cached) { ++m_cached->uses; }
    StatementUse(StatementUse &&other) noexcept : m_cached(std::exchange(other.m_cached, nullptr)) {}
    StatementUse &operator=(StatementUse &&) = delete;
    ~StatementUse()
    {
        if (m_cached) {
            m_cached->statement.reset();
            --m_cached->uses;
        }
    }

    SqliteStatement &operator*() { return m_cached->statement; }
    SqliteStatement *operator->() { return &m_cached->statement; }

private:
    CachedStatement *m_cached;
};

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::string &path)
{
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openReadOnly(const std::string &path)
{
    return openWith(path, SQLITE_OPEN_READONLY);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openWith(const std::string &path, int flags)
{
    sqlite3 *handle = nullptr;
    // Only the event-loop thread uses a connection: SQLite's per-call locking is wasted.
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        throw DatabaseError(message + " (" + path + ")", rc & 0xff);
    }
    // When the read-write open of an existing file fails (a passing I/O
    // error, a mode or mount that refuses writes), SQLite quietly opens it
    // for reading instead. Held for the run, such a connection would fail
    // every write long after the disk recovered: fail now, so the caller's
    // next open tries again.
    if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(handle, "main") == 1) {
        sqlite3_close(handle);
        std::string message = "the database file could only be opened for reading";
        if (::access(path.c_str(), W_OK) != 0)
            message += ": " + std::string(std::strerror(errno));
        throw DatabaseError(message + " (" + path + ")", SQLITE_READONLY);
    }
    // Another process (a tool, a backup) may hold the lock. Each call runs on
    // the event loop, so it waits no longer than a frame's worth for it; a
    // write that still finds it locked fails, and its caller tries again later.
    // A reader of its own (a check, a tool) is off the window's loop and may wait.
    sqlite3_busy_timeout(handle, (flags & SQLITE_OPEN_READONLY) ? ReaderBusyTimeoutMs : BusyTimeoutMs);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(handle, path));
}

bool SqliteDatabase::isNotADatabase(const DatabaseError &error)
{
    return error.code() == SQLITE_NOTADB;
}

bool SqliteDatabase::isReadOrWriteFailure(const DatabaseError &error)
{
    return error.code() == SQLITE_IOERR;
}

SqliteDatabase::SqliteDatabase(sqlite3 *handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}

SqliteDatabase::~SqliteDatabase()
{
    m_statements.clear();
    sqlite3_close(m_handle);
}

SqliteDatabase::StatementUse SqliteDatabase::prepared(std::string_view sql)
{
    const std::string key(sql);
    if (auto found = m_statements.find(key); found != m_statements.end())
        return StatementUse(found->second);
    if (m_statements.size() >= MaxCachedStatements) {
        // Statements in use stay: a batch being committed holds several.
        std::erase_if(m_statements, [](const auto &entry) { return entry.second.uses == 0; });
    }
    return StatementUse(m_statements.try_emplace(key, CachedStatement{SqliteStatement(m_handle, sql)}).first->second);
}

void SqliteDatabase::execute(std::string_view sql, const std::vector<SqlValue> &arguments)
{
    if (arguments.empty() && sql.find('?') == std::string_view::npos) {
        // Plain statements (transactions, schema changes) are not worth caching.
        char *error = nullptr;
        const int rc = sqlite3_exec(m_handle, std::string(sql).c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            sqlite3_free(error);
            throw sqliteFailure(m_handle, rc);
        }
        return;
    }
    StatementUse statement = prepared(sql);
    statement->bind(arguments);
    statement->execute();
}

int SqliteDatabase::executeCountingChanges(std::string_view sql, const std::vector<SqlValue> &arguments)
{
    StatementUse statement = prepared(sql);
    statement->bind(arguments);
    statement->execute();
    return sqlite3_changes(m_handle);
}

std::vector<SqlRow> SqliteDatabase::rawQuery(std::string_view sql, const std::vector<SqlValue> &arguments)
{
    StatementUse statement = prepared(sql);
    statement->bind(arguments);
    return statement->readAll();
}

std::vector<SqlRow> SqliteDatabase::query(std::string_view table, const QueryOptions &options)
{
    return rawQuery(SqlText::select(table, options.where, options.orderBy, options.limit), options.arguments);
}

int SqliteDatabase::update(std::string_view table, const std::vector<std::string_view> &columns,
                           std::vector<SqlValue> values, std::string_view where,
                           const std::vector<SqlValue> &whereArguments)
{
    values.insert(values.end(), whereArguments.begin(), whereArguments.end());
    execute(SqlText::update(table, columns, where), values);
    return sqlite3_changes(m_handle);
}

std::int64_t SqliteDatabase::insert(std::string_view table, const std::vector<std::string_view> &columns,
                                    const std::vector<SqlValue> &values, ConflictPolicy policy)
{
    execute(SqlText::insert(table, columns, policy), values);
    return sqlite3_last_insert_rowid(m_handle);
}

void SqliteDatabase::commit(const SqliteBatch &batch)
{
    execute("BEGIN IMMEDIATE");
    try {
        std::vector<StatementUse> statements;
        statements.reserve(batch.m_statements.size());
        for (const std::string &sql : batch.m_statements)
            statements.push_back(prepared(sql));
        for (const SqliteBatch::Entry &entry : batch.m_entries) {
            SqliteStatement &statement = *statements[entry.statement];
            statement.bind(entry.arguments);
            statement.execute();
            statement.reset();
        }
        execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
}

std::size_t SqliteDatabase::insertRows(std::string_view table, const std::vector<std::string_view> &columns,
                                       ConflictPolicy policy, std::size_t rowCount,
                                       const std::function<void(std::size_t, SqliteStatement &)> &bindRow)
{
    return writeRows(table, SqlText::insert(table, columns, policy), rowCount, bindRow);
}

std::size_t SqliteDatabase::upsertRows(std::string_view table, const std::vector<std::string_view> &columns,
                                       std::string_view key, const std::vector<std::string_view> &updated,
                                       std::size_t rowCount,
                                       const std::function<void(std::size_t, SqliteStatement &)> &bindRow)
{
    return writeRows(table, SqlText::upsert(table, columns, key, updated), rowCount, bindRow);
}

void SqliteDatabase::writeWithNextRowsOf(std::string table, std::function<void(SqliteDatabase &)> work)
{
    m_withNextRows[std::move(table)] = std::move(work);
}

void SqliteDatabase::dropWorkWithNextRowsOf(const std::string &table)
{
    m_withNextRows.erase(table);
}

std::size_t SqliteDatabase::writeRows(std::string_view table, std::string_view sql, std::size_t rowCount,
                                      const std::function<void(std::size_t, SqliteStatement &)> &bindRow)
{
    // Taken now: it goes with this transaction, committed or rolled back.
    std::function<void(SqliteDatabase &)> withRows;
    if (const auto found = m_withNextRows.find(std::string(table)); found != m_withNextRows.end()) {
        withRows = std::move(found->second);
        m_withNextRows.erase(found);
    }
    StatementUse use = prepared(sql);
    SqliteStatement &statement = *use;
    std::size_t changed = 0;
    execute("BEGIN IMMEDIATE");
    try {
        for (std::size_t row = 0; row < rowCount; ++row) {
            bindRow(row, statement);
            statement.execute();
            changed += static_cast<std::size_t>(sqlite3_changes(m_handle));
            // Every row binds every column again, so the bindings need no clearing in between.
            statement.rewind();
        }
        if (withRows)
            withRows(*this);
        execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
    return changed;
}

bool SqliteDatabase::hasTable(std::string_view name)
{
    return !rawQuery("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {std::string(name)}).empty();
}

int SqliteDatabase::userVersion()
{
    const auto rows = rawQuery("PRAGMA user_version");
    return rows.empty() ? 0 : static_cast<int>(std::get<std::int64_t>(rows.front().values().front()));
}

void SqliteDatabase::setUserVersion(int version)
{
    execute("PRAGMA user_version = " + std::to_string(version));
}

void SqliteDatabase::beginRows()
{
    rollback();
    execute("BEGIN IMMEDIATE");
}

std::size_t SqliteDatabase::addRows(std::string_view sql, std::size_t rowCount,
                                    const std::function<void(std::size_t, SqliteStatement &)> &bindRow)
{
    // Outside its transaction each row would land on its own.
    if (sqlite3_get_autocommit(m_handle))
        throw DatabaseError("the transaction of the rows being written is gone");
    StatementUse use = prepared(sql);
    SqliteStatement &statement = *use;
    std::size_t changed = 0;
    for (std::size_t row = 0; row < rowCount; ++row) {
        bindRow(row, statement);
        statement.execute();
        changed += static_cast<std::size_t>(sqlite3_changes(m_handle));
        statement.rewind();
    }
    return changed;
}

void SqliteDatabase::commitRows()
{
    if (sqlite3_get_autocommit(m_handle))
        throw DatabaseError("the transaction of the rows being written is gone");
    execute("COMMIT");
}

void SqliteDatabase::rollback() noexcept
{
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

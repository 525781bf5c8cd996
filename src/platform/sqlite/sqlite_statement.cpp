/*
 * Wraps one compiled SQLite statement for repeated runs: bind values, step to the end, then reset
 * or rewind before binding again. SQLite refuses new bindings while a run is still in progress, so
 * that order matters. Error codes from compiling, binding and stepping end in fail(), which throws
 * a DatabaseError.
 */
#include "platform/sqlite/sqlite_statement.h"

#include "platform/errors/database_error.h"
#include "platform/sqlite/sqlite_failure.h"

#include <sqlite3.h>

#include <utility>

SqliteStatement::SqliteStatement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    // The length is passed because a string_view need not end in a zero byte. A failed compile
    // leaves m_statement null, so throwing here leaks nothing although the destructor won't run.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        fail();
}

SqliteStatement::~SqliteStatement()
{
    // Finalizing null does nothing, which is what a moved-from statement relies on.
    sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_db = std::exchange(other.m_db, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

void SqliteStatement::bind(std::span<const SqlValue> values)
{
    // Without this check, a parameter left out would silently run as NULL or with its earlier
    // value.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(m_statement))
        throw DatabaseError("statement expects " + std::to_string(sqlite3_bind_parameter_count(m_statement))
                            + " arguments, got " + std::to_string(values.size()));
    // SQLite counts parameters from 1, so values[0] goes to position 1.
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const SqlValue &value = values[i];
        int rc = SQLITE_OK;
        if (const auto *integer = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(m_statement, i + 1, *integer);
        else if (const auto *real = std::get_if<double>(&value))
            rc = sqlite3_bind_double(m_statement, i + 1, *real);
        else if (const auto *text = std::get_if<std::string>(&value))
            // The values outlive the step that uses them, so SQLite need not copy.
            rc = sqlite3_bind_text64(m_statement, i + 1, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            rc = sqlite3_bind_null(m_statement, i + 1);
        if (rc != SQLITE_OK)
            fail();
    }
}

void SqliteStatement::bindNull(int position)
{
    if (sqlite3_bind_null(m_statement, position) != SQLITE_OK)
        fail();
}

void SqliteStatement::bindInteger(int position, std::int64_t value)
{
    if (sqlite3_bind_int64(m_statement, position, value) != SQLITE_OK)
        fail();
}

void SqliteStatement::bindText(int position, std::string_view text)
{
    // A view whose data() is null is bound as NULL, not as empty text.
    if (sqlite3_bind_text64(m_statement, position, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
        fail();
}

void SqliteStatement::execute()
{
    int rc;
    while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail();
}

std::vector<SqlRow> SqliteStatement::readAll()
{
    const int columnCount = sqlite3_column_count(m_statement);
    auto names = std::make_shared<std::vector<std::string>>();
    names->reserve(columnCount);
    for (int i = 0; i < columnCount; ++i)
        names->emplace_back(sqlite3_column_name(m_statement, i));
    const SqlRow::Columns columns = std::move(names);

    std::vector<SqlRow> rows;
    int rc;
    while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
        std::vector<SqlValue> values;
        values.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                values.emplace_back(std::int64_t{sqlite3_column_int64(m_statement, i)});
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(m_statement, i));
                break;
            case SQLITE_NULL:
                values.emplace_back(std::monostate{});
                break;
            default: {
                // Blobs land here too. The text call comes first because it may convert the value,
                // and the byte count must be that of the converted form.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, i));
                values.emplace_back(std::string(text, sqlite3_column_bytes(m_statement, i)));
            }
            }
        }
        rows.emplace_back(columns, std::move(values));
    }
    // An error midway discards the rows already collected.
    if (rc != SQLITE_DONE)
        fail();
    return rows;
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps bindings; clearing them also drops pointers to text the caller may free
    // next.
    sqlite3_clear_bindings(m_statement);
}

void SqliteStatement::rewind()
{
    // A parameter not bound again keeps the previous run's value.
    sqlite3_reset(m_statement);
}

void SqliteStatement::fail() const
{
    // Built before the reset, while the connection still describes this failure. sqliteFailure
    // keeps the low byte: SQLITE_IOERR_READ, 266, becomes 10, SQLITE_IOERR.
    DatabaseError error = sqliteFailure(m_db, sqlite3_extended_errcode(m_db));
    if (m_statement)
        sqlite3_reset(m_statement);
    throw error;
}

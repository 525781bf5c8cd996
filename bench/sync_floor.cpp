/*
 * Writes JSON table bodies into SQLite through simdjson and prepared statements, with no record
 * objects in between. For each table, the column list is read from the open database's schema, so
 * the tables must already exist. One INSERT is then built from that list and run once per JSON
 * object inside a single transaction. The caller owns both the connection and the parser, and
 * reusing the parser lets its buffers carry over from table to table.
 */
#include "sync_floor.h"

#include "school_data_generator.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace SyncFloor {
namespace {

// Most calls succeed with SQLITE_OK, but a finished sqlite3_step reports SQLITE_DONE, hence the
// adjustable expected code.
void check(sqlite3 *database, int rc, int expected = SQLITE_OK)
{
    if (rc != expected)
        throw std::runtime_error(sqlite3_errmsg(database));
}

void execute(sqlite3 *database, const char *sql)
{
    check(database, sqlite3_exec(database, sql, nullptr, nullptr, nullptr));
}

// The table's columns in schema order, less the server-only "response".
std::vector<std::string> storedColumns(sqlite3 *database, const std::string &table)
{
    const std::string sql = "PRAGMA table_info(" + table + ")";
    sqlite3_stmt *statement = nullptr;
    check(database, sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr));
    std::vector<std::string> columns;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Copied into a string because SQLite's pointer is valid only until the next step.
        std::string name = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
        if (name != "response")
            columns.push_back(std::move(name));
    }
    sqlite3_finalize(statement);
    if (columns.empty())
        throw std::runtime_error("no table " + table);
    return columns;
}

// Placeholders follow the column order, so columns[i] is bound at position i + 1. For "users" with
// id and username: INSERT OR REPLACE INTO users (id, username) VALUES (?, ?).
std::string insertText(const std::string &table, const std::vector<std::string> &columns)
{
    // Exams already stored keep their local status and times, as in the app.
    std::string sql = table == "exams" ? "INSERT OR IGNORE INTO " : "INSERT OR REPLACE INTO ";
    sql += table + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i];
    sql += ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += i ? ", ?" : "?";
    return sql + ")";
}

int bindValue(sqlite3_stmt *statement, int position, simdjson::dom::element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::INT64:
        return sqlite3_bind_int64(statement, position, value.get_int64().value_unsafe());
    case simdjson::dom::element_type::STRING: {
        const std::string_view text = value.get_string().value_unsafe();
        // The parser's buffers hold the text until the next parse, past this step.
        return sqlite3_bind_text64(statement, position, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    case simdjson::dom::element_type::NULL_VALUE:
        return sqlite3_bind_null(statement, position);
    case simdjson::dom::element_type::BOOL:
        return sqlite3_bind_int(statement, position, value.get_bool().value_unsafe() ? 1 : 0);
    case simdjson::dom::element_type::DOUBLE:
        return sqlite3_bind_double(statement, position, value.get_double().value_unsafe());
    case simdjson::dom::element_type::UINT64:
        // simdjson reports UINT64 only for values above the signed 64-bit range, which SQLite
        // integers cannot hold; the double keeps the magnitude but may lose low digits.
        return sqlite3_bind_double(statement, position, static_cast<double>(value.get_uint64().value_unsafe()));
    default:
        return sqlite3_bind_null(statement, position); // lists and objects are not stored
    }
}

// A template so that a padded_string reaches the parser as such, without first becoming a
// std::string.
template <typename Body>
void insertBody(sqlite3 *database, simdjson::dom::parser &parser, const std::string &table, const Body &body)
{
    const std::vector<std::string> columns = storedColumns(database, table);
    // One bit per column: three columns give 0b111. The shift requires fewer than 64 columns.
    const std::uint64_t allBound = (std::uint64_t{1} << columns.size()) - 1;
    const std::string sql = insertText(table, columns);
    sqlite3_stmt *statement = nullptr;
    check(database, sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr));

    simdjson::dom::array array;
    // Parsing comes before BEGIN, so a malformed body throws with no transaction open.
    if (parser.parse(body).get_array().get(array)) {
        sqlite3_finalize(statement);
        throw std::runtime_error(table + ": not a JSON array");
    }

    execute(database, "BEGIN");
    for (const simdjson::dom::element element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object))
            continue;
        std::uint64_t bound = 0;
        std::size_t next = 0;
        for (const simdjson::dom::key_value_pair field : object) {
            // Objects list their keys in column order: try the next column first.
            std::size_t index = next < columns.size() && columns[next] == field.key ? next : columns.size();
            // columns.size() means "not found"; the full search runs only when the guess missed.
            // Unknown keys are skipped and leave the guess unchanged.
            for (std::size_t i = 0; index == columns.size() && i < columns.size(); ++i)
                if (columns[i] == field.key)
                    index = i;
            if (index == columns.size())
                continue;
            check(database, bindValue(statement, static_cast<int>(index) + 1, field.value));
            bound |= std::uint64_t{1} << index;
            next = index + 1;
        }
        // sqlite3_reset keeps old bindings, so a column missing from this object would repeat the
        // previous row's value. With three columns and bound 0b101, position 2 is set to null.
        for (std::size_t i = 0; bound != allBound && i < columns.size(); ++i)
            if (!(bound & (std::uint64_t{1} << i)))
                sqlite3_bind_null(statement, static_cast<int>(i) + 1);
        check(database, sqlite3_step(statement), SQLITE_DONE);
        sqlite3_reset(statement);
    }
    execute(database, "COMMIT");
    sqlite3_finalize(statement);
}

} // namespace

// Each table commits separately, so a failure leaves earlier tables stored. A table without a body
// makes at() throw.
void insertAll(sqlite3 *database, simdjson::dom::parser &parser, const std::map<std::string, std::string> &bodies)
{
    for (const std::string &table : SchoolDataGenerator::tables())
        insertBody(database, parser, table, bodies.at(table));
}

void insertTable(sqlite3 *database, simdjson::dom::parser &parser, const std::string &table,
                 const simdjson::padded_string &body)
{
    insertBody(database, parser, table, body);
}

} // namespace SyncFloor

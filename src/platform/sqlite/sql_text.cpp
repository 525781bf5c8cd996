/*
 * Assembles statement texts by plain joining: names and conditions go in unquoted, and each column
 * value becomes a ? to be bound in column order.
 */
#include "platform/sqlite/sql_text.h"

namespace SqlText {

// For table t, columns a and b and Ignore this gives "INSERT OR IGNORE INTO t (a, b) VALUES (?,
// ?)".
std::string insert(std::string_view table, const std::vector<std::string_view> &columns, ConflictPolicy policy)
{
    std::string sql = policy == ConflictPolicy::Replace ? "INSERT OR REPLACE INTO " : "INSERT OR IGNORE INTO ";
    sql += table;
    sql += " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += columns[i];
    }
    sql += ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += i > 0 ? ", ?" : "?";
    sql += ')';
    return sql;
}

// An empty condition leaves WHERE out, so the statement changes every row.
std::string update(std::string_view table, const std::vector<std::string_view> &columns, std::string_view condition)
{
    std::string sql = "UPDATE ";
    sql += table;
    sql += " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += columns[i];
        sql += " = ?";
    }
    if (!condition.empty()) {
        sql += " WHERE ";
        sql += condition;
    }
    return sql;
}

std::string select(std::string_view table, std::string_view condition, std::string_view orderBy,
                   std::optional<std::int64_t> limit)
{
    std::string sql = "SELECT * FROM ";
    sql += table;
    if (!condition.empty()) {
        sql += " WHERE ";
        sql += condition;
    }
    if (!orderBy.empty()) {
        sql += " ORDER BY ";
        sql += orderBy;
    }
    // The limit is written as digits, so it takes no bound argument; a limit of 0 still counts and
    // returns no rows.
    if (limit) {
        sql += " LIMIT ";
        sql += std::to_string(*limit);
    }
    return sql;
}

} // namespace SqlText

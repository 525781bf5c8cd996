/*
 * Builds SQL statements as text, with a ? for each column value to be bound later in the order of
 * the columns. Table names, column names and conditions are pasted in as given, so they must
 * already be valid SQL.
 */
#include "platform/sqlite/sql_text.h"

namespace SqlText {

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

std::string upsert(std::string_view table, const std::vector<std::string_view> &columns, std::string_view key,
                   const std::vector<std::string_view> &updated)
{
    std::string sql = insert(table, columns, ConflictPolicy::Replace);
    // Swaps only the opening words, so the prefix must match insert()'s text exactly. A plain
    // INSERT lets the ON CONFLICT clause decide what happens to a stored row.
    sql.replace(0, std::string_view("INSERT OR REPLACE INTO ").size(), "INSERT INTO ");
    if (updated.empty())
        return sql + " ON CONFLICT (" + std::string(key) + ") DO NOTHING";
    sql += " ON CONFLICT (";
    sql += key;
    sql += ") DO UPDATE SET ";
    // Collects the WHERE that skips the update when no listed column changes. For table t and
    // column name it reads t.name IS NOT excluded.name. IS NOT also compares NULLs: NULL against 5
    // counts as a change, NULL against NULL does not, whereas <> would yield NULL and miss the
    // first.
    std::string differs;
    for (std::size_t i = 0; i < updated.size(); ++i) {
        const std::string column(updated[i]);
        sql += (i > 0 ? ", " : "") + column + " = excluded." + column;
        differs += (i > 0 ? " OR " : "") + std::string(table) + "." + column + " IS NOT excluded." + column;
    }
    return sql + " WHERE " + differs;
}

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
    // Any ? in the condition comes after those of the SET list, so its values are bound last. An
    // empty condition updates every row.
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
    // Tests whether a limit was given, not its value: 0 still writes LIMIT 0, which returns no
    // rows.
    if (limit) {
        sql += " LIMIT ";
        sql += std::to_string(*limit);
    }
    return sql;
}

} // namespace SqlText

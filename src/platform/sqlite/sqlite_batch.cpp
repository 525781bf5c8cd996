/*
 * Gathers statement texts and argument rows in two lists, where an entry points to its text by
 * index. Texts are only ever appended, so an id stays valid for the life of the batch that gave
 * it, and entries keep the order in which they were added.
 */
#include "platform/sqlite/sqlite_batch.h"

#include "platform/sqlite/sql_text.h"

#include <algorithm>

SqliteBatch::StatementId SqliteBatch::statement(std::string sql)
{
    // A linear search over the distinct texts; a caller with many rows can register once and reuse
    // the id.
    const auto found = std::find(m_statements.begin(), m_statements.end(), sql);
    if (found != m_statements.end())
        return static_cast<StatementId>(found - m_statements.begin());
    m_statements.push_back(std::move(sql));
    return m_statements.size() - 1;
}

SqliteBatch::StatementId SqliteBatch::insertStatement(std::string_view table,
                                                      const std::vector<std::string_view> &columns,
                                                      ConflictPolicy policy)
{
    return statement(SqlText::insert(table, columns, policy));
}

void SqliteBatch::add(StatementId statement, std::vector<SqlValue> arguments)
{
    m_entries.push_back({statement, std::move(arguments)});
}

void SqliteBatch::insert(std::string_view table, const std::vector<std::string_view> &columns,
                         std::vector<SqlValue> values, ConflictPolicy policy)
{
    add(insertStatement(table, columns, policy), std::move(values));
}

void SqliteBatch::update(std::string_view table, const std::vector<std::string_view> &columns,
                         std::vector<SqlValue> values, std::string_view condition,
                         const std::vector<SqlValue> &conditionArguments)
{
    // Bound arguments follow the placeholders: SET a = ? WHERE id = ? needs a's value first.
    values.insert(values.end(), conditionArguments.begin(), conditionArguments.end());
    add(statement(SqlText::update(table, columns, condition)), std::move(values));
}

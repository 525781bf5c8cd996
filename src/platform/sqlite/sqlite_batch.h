#pragma once

#include "platform/sqlite/conflict_policy.h"
#include "platform/sqlite/sql_value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Inserts and updates collected without touching the database; the connection
// commits them in one transaction, all or none. Statements with the same text
// share one prepared statement at commit time.
class SqliteBatch final {
public:
    using StatementId = std::size_t;

    // Registers a statement text once; add() rows to it by the returned id.
    StatementId statement(std::string sql);
    StatementId insertStatement(std::string_view table, const std::vector<std::string_view> &columns,
                                ConflictPolicy policy);

    void add(StatementId statement, std::vector<SqlValue> arguments);
    void insert(std::string_view table, const std::vector<std::string_view> &columns, std::vector<SqlValue> values,
                ConflictPolicy policy);
    // UPDATE table SET each column = ? WHERE condition; the values come first, then the condition's arguments.
    void update(std::string_view table, const std::vector<std::string_view> &columns, std::vector<SqlValue> values,
                std::string_view condition, const std::vector<SqlValue> &conditionArguments);

    bool isEmpty() const { return m_entries.empty(); }

private:
    friend class SqliteDatabase;

    struct Entry {
        StatementId statement;
        std::vector<SqlValue> arguments;
    };

    std::vector<std::string> m_statements;
    std::vector<Entry> m_entries;
};

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SqliteDatabase;

// A table's fixed column map (name to type, in column order) and the one
// statement that creates it: "CREATE TABLE name (col TYPE, col TYPE, ...)".
struct TableSchema {
    std::string_view table;
    std::vector<std::pair<std::string_view, std::string_view>> columns;

    // The six audit columns that nine tables end with.
    static std::vector<std::pair<std::string_view, std::string_view>> withAuditColumns(
        std::vector<std::pair<std::string_view, std::string_view>> columns);

    std::string createStatement() const;
    void create(SqliteDatabase &database) const;
};

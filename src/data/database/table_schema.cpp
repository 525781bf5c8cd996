#include "data/database/table_schema.h"

#include "platform/sqlite/sqlite_database.h"

std::vector<std::pair<std::string_view, std::string_view>> TableSchema::withAuditColumns(
    std::vector<std::pair<std::string_view, std::string_view>> columns)
{
    columns.insert(columns.end(), {
                                      {"created_by", "INTEGER"},
                                      {"created_at", "TEXT"},
                                      {"updated_by", "INTEGER"},
                                      {"updated_at", "TEXT"},
                                      {"deleted_by", "INTEGER"},
                                      {"deleted_at", "TEXT"},
                                  });
    return columns;
}

std::string TableSchema::createStatement() const
{
    std::string sql = "CREATE TABLE ";
    sql += table;
    sql += " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += columns[i].first;
        sql += ' ';
        sql += columns[i].second;
    }
    sql += ')';
    return sql;
}

void TableSchema::create(SqliteDatabase &database) const
{
    database.execute(createStatement());
}

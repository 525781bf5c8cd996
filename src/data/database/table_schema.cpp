/*
 * Builds CREATE TABLE statements from a schema's name, columns and constraint, and adds single
 * columns to existing tables. Both create methods share statementFor and differ only in the
 * opening words: create fails if the table exists, createWhenMissing leaves it alone.
 */
#include "data/database/table_schema.h"

#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"

namespace {

std::string statementFor(const TableSchema &schema, std::string_view create)
{
    std::string sql(create);
    sql += schema.table;
    sql += " (";
    // Columns id INTEGER and name TEXT give "(id INTEGER, name TEXT)".
    for (std::size_t i = 0; i < schema.columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += schema.columns[i].first;
        sql += ' ';
        sql += schema.columns[i].second;
    }
    // SQLite accepts table constraints only after the last column.
    if (!schema.constraint.empty()) {
        sql += ", ";
        sql += schema.constraint;
    }
    sql += ')';
    return sql;
}

} // namespace

std::string TableSchema::createStatement() const
{
    return statementFor(*this, "CREATE TABLE ");
}

void TableSchema::create(SqliteDatabase &database) const
{
    database.execute(createStatement());
}

void TableSchema::createWhenMissing(SqliteDatabase &database) const
{
    database.execute(statementFor(*this, "CREATE TABLE IF NOT EXISTS "));
}

void TableSchema::addColumnWhenMissing(SqliteDatabase &database, std::string_view table, std::string_view name,
                                       std::string_view type)
{
    try {
        // SQLite's ADD COLUMN has no IF NOT EXISTS, so the columns are listed first. For an
        // unknown table the list is empty, and the failing ALTER TABLE is only printed.
        for (const SqlRow &row : database.rawQuery("PRAGMA table_info(" + std::string(table) + ")")) {
            if (row.text("name") == name)
                return;
        }
        database.execute("ALTER TABLE " + std::string(table) + "\nADD COLUMN " + std::string(name) + " "
                         + std::string(type) + ";");
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
}

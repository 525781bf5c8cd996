/*
 * Builds and runs the statement that creates a table, and adds a single column to a table that
 * already exists. Names and types go into the SQL unquoted, since SQLite cannot bind identifiers
 * as parameters, so they must be plain names fixed in the code.
 */
#include "data/database/table_schema.h"

#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"

std::string TableSchema::createStatement() const
{
    // Table t with columns (id, INTEGER PRIMARY KEY) and (name, TEXT) gives CREATE TABLE t (id
    // INTEGER PRIMARY KEY, name TEXT).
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

// Without IF NOT EXISTS the statement fails when the table is already there, so call this for a
// new table only.
void TableSchema::create(SqliteDatabase &database) const
{
    database.execute(createStatement());
}

void TableSchema::addColumnWhenMissing(SqliteDatabase &database, std::string_view table, std::string_view name,
                                       std::string_view type)
{
    try {
        // table_info yields one row per column and none for an unknown table; in that case the
        // ALTER TABLE below fails and is printed.
        for (const SqlRow &row : database.rawQuery("PRAGMA table_info(" + std::string(table) + ")")) {
            const SqlValue *column = row.value("name");
            if (column && std::holds_alternative<std::string>(*column) && std::get<std::string>(*column) == name)
                return;
        }
        database.execute("ALTER TABLE " + std::string(table) + "\nADD COLUMN " + std::string(name) + " "
                         + std::string(type) + ";");
    } catch (const std::exception &error) {
        printToConsole(textFormOf(error));
    }
}

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SqliteDatabase;

// A table's fixed column map (name to type, in column order) and the one
// statement that creates it: "CREATE TABLE name (col TYPE, col TYPE, ...)".
// The tables beside the schema's eleven add a table constraint after the
// columns and are made with IF NOT EXISTS at every open, so that a file from
// before one of them gains it there.
struct TableSchema {
    using Column = std::pair<std::string_view, std::string_view>;

    std::string_view table;
    std::vector<Column> columns;
    std::string_view constraint = {}; // "PRIMARY KEY (exam_id, user_id)"; empty for none

    // The table of record R: its row id `id INTEGER PRIMARY KEY` first (whether
    // or not the record carries it), then each field's column in the table's
    // column order, INTEGER or TEXT by the field's kind.
    template <typename R>
    static TableSchema of(std::string_view table)
    {
        const auto &description = R::recordDescription();
        TableSchema schema{table, {{"id", "INTEGER PRIMARY KEY"}}};
        for (const std::size_t index : description.columnOrder) {
            const auto &field = description.fields[index];
            if (field.key() != "id")
                schema.columns.emplace_back(field.key(), field.isText() ? "TEXT" : "INTEGER");
        }
        return schema;
    }

    std::string createStatement() const;
    void create(SqliteDatabase &database) const;
    // CREATE TABLE IF NOT EXISTS: nothing when the file has the table.
    void createWhenMissing(SqliteDatabase &database) const;

    // Adds the column ("name TYPE") to the table unless a column of that name
    // is there already; a failure is printed and swallowed.
    static void addColumnWhenMissing(SqliteDatabase &database, std::string_view table, std::string_view name,
                                     std::string_view type);
};

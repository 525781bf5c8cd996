// The sync's floor as a program, for timing from the shell next to `veltra
// --sync`: the nine bodies, already fetched into files, go into a fresh
// database with the app's schema through SyncFloor (simdjson, one reused
// prepared statement and one transaction per table).
//
//   sync_floor_tool SCHEMA_DB NEW_DB BODY_DIR   BODY_DIR holds <table>.json
//   sync_floor_tool --counts DB                 prints each table's row count
//
// SCHEMA_DB is a file the app made; its tables and indexes are recreated
// verbatim, so the floor writes into exactly the app's schema without linking
// Qt (whose loading would then count towards the floor).

#include "school_data_generator.h"
#include "sync_floor.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

class Connection final {
public:
    Connection(const std::string &path, int flags)
    {
        if (sqlite3_open_v2(path.c_str(), &m_handle, flags, nullptr) != SQLITE_OK) {
            const std::string message = m_handle ? sqlite3_errmsg(m_handle) : "out of memory";
            sqlite3_close(m_handle);
            throw std::runtime_error(path + ": " + message);
        }
    }
    ~Connection() { sqlite3_close(m_handle); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_handle; }

    void execute(const std::string &sql)
    {
        if (sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_handle) + std::string(" in: ") + sql);
    }

    // Each row's first column as text ("" for NULL).
    std::vector<std::string> column(const std::string &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_handle));
        std::vector<std::string> values;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            values.emplace_back(text ? text : "");
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3 *m_handle = nullptr;
};

struct Schema {
    std::vector<std::string> tables;
    std::vector<std::string> others; // indexes, triggers, views
    std::string userVersion;
};

Schema readSchema(const std::string &path)
{
    Connection source(path, SQLITE_OPEN_READONLY);
    Schema schema;
    // sqlite_* objects (autoindexes, sqlite_sequence) come back by themselves.
    const std::string where = " FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
    schema.tables = source.column("SELECT sql" + where + " AND type = 'table' ORDER BY rowid");
    schema.others = source.column("SELECT sql" + where + " AND type <> 'table' ORDER BY rowid");
    schema.userVersion = source.column("PRAGMA user_version").at(0);
    if (schema.tables.empty())
        throw std::runtime_error(path + " holds no tables");
    return schema;
}

// As the app does it: tables and version in one exclusive transaction, then
// each index on its own.
void createSchema(Connection &database, const Schema &schema)
{
    database.execute("BEGIN EXCLUSIVE");
    for (const std::string &sql : schema.tables)
        database.execute(sql);
    database.execute("PRAGMA user_version = " + schema.userVersion);
    database.execute("COMMIT");
    for (const std::string &sql : schema.others)
        database.execute(sql);
}

int sync(const std::string &schemaPath, const std::string &databasePath, const std::string &bodyDirectory)
{
    const Schema schema = readSchema(schemaPath);
    Connection database(databasePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    createSchema(database, schema);

    simdjson::dom::parser parser;
    // One body in memory at a time, like a sync that stores each table as it arrives.
    for (const std::string &table : SchoolDataGenerator::tables()) {
        const std::string file = bodyDirectory + "/" + table + ".json";
        simdjson::padded_string body;
        if (simdjson::padded_string::load(file).get(body))
            throw std::runtime_error("cannot read " + file);
        SyncFloor::insertTable(database.handle(), parser, table, body);
    }
    return 0;
}

int printCounts(const std::string &databasePath)
{
    Connection database(databasePath, SQLITE_OPEN_READONLY);
    for (const std::string &table : SchoolDataGenerator::tables())
        std::printf("%s %s\n", table.c_str(), database.column("SELECT count(*) FROM " + table).at(0).c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (arguments.size() == 2 && arguments[0] == "--counts")
            return printCounts(arguments[1]);
        if (arguments.size() == 3)
            return sync(arguments[0], arguments[1], arguments[2]);
        std::fputs("usage: sync_floor_tool SCHEMA_DB NEW_DB BODY_DIR\n"
                   "       sync_floor_tool --counts DB\n",
                   stderr);
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "sync_floor_tool: %s\n", error.what());
        return 1;
    }
}

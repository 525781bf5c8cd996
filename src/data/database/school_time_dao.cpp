/*
 * Keeps the school clock's state in a single row with id 1. save replaces that row as a whole
 * through DatabaseHelper, while read turns it back into a SchoolClock::Saved on a connection the
 * caller supplies. The anchor and the high-water mark are stored independently, so either can be
 * present without the other.
 */
#include "data/database/school_time_dao.h"

#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"

void SchoolTimeDao::createTable(SqliteDatabase &database)
{
    TableSchema{"school_time",
                {{"id", "INTEGER PRIMARY KEY"},
                 {"server_time_ms", "INTEGER"},
                 {"elapsed_ms", "INTEGER"},
                 {"boot_id", "TEXT"},
                 {"high_water_ms", "INTEGER"}}}
        .createWhenMissing(database);
}

SchoolClock::Saved SchoolTimeDao::read(SqliteDatabase &database)
{
    SchoolClock::Saved saved;
    const std::vector<SqlRow> rows = database.rawQuery("SELECT * FROM school_time WHERE id = 1");
    if (rows.empty())
        return saved;
    const SqlRow &row = rows.front();
    const std::optional<std::int64_t> server = row.integer("server_time_ms");
    const std::optional<std::int64_t> elapsed = row.integer("elapsed_ms");
    const std::optional<std::string> bootId = row.text("boot_id");
    // An anchor needs all three columns. If boot_id is missing while the other two hold 1000 and
    // 50, no anchor is set, but the high-water mark is still read.
    if (server && elapsed && bootId)
        saved.anchor = SchoolClock::Anchor{*server, *elapsed, QString::fromStdString(*bootId)};
    saved.highWaterMilliseconds = row.integer("high_water_ms").value_or(0);
    return saved;
}

QCoro::Task<> SchoolTimeDao::save(SchoolClock::Saved saved)
{
    try {
        // Without an anchor these keep their default value, and the row is still written for the
        // high-water mark.
        SqlValue server, elapsed, bootId;
        if (saved.anchor) {
            server = saved.anchor->serverMilliseconds;
            elapsed = saved.anchor->elapsedMilliseconds;
            bootId = saved.anchor->bootId.toStdString();
        }
        // The order follows the placeholders in the statement below, after the fixed id 1.
        const std::vector<SqlValue> values{server, elapsed, bootId, std::int64_t(saved.highWaterMilliseconds)};
        auto statements = DatabaseHelper::instance().run([values](SqliteDatabase &database) {
            database
                .execute("INSERT OR REPLACE INTO school_time (id, server_time_ms, elapsed_ms, boot_id, high_water_ms) "
                         "VALUES (1, ?, ?, ?, ?)",
                         values);
        });
        co_await statements;
    } catch (const std::exception &error) {
        printToConsole("Failed to store the school's time: " + textFormOf(error));
    }
}

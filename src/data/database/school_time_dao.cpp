#include "data/database/school_time_dao.h"

#include "data/database/database_helper.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"

namespace {

std::optional<std::int64_t> integerIn(const SqlRow &row, std::string_view column)
{
    const SqlValue *value = row.value(column);
    const auto *integer = value ? std::get_if<std::int64_t>(value) : nullptr;
    return integer ? std::optional<std::int64_t>(*integer) : std::nullopt;
}

} // namespace

SchoolClock::Saved SchoolTimeDao::read(SqliteDatabase &database)
{
    SchoolClock::Saved saved;
    if (database.rawQuery("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'school_time'").empty())
        return saved;
    const std::vector<SqlRow> rows = database.rawQuery("SELECT * FROM school_time WHERE id = 1");
    if (rows.empty())
        return saved;
    const SqlRow &row = rows.front();
    const std::optional<std::int64_t> server = integerIn(row, "server_time_ms");
    const std::optional<std::int64_t> elapsed = integerIn(row, "elapsed_ms");
    const SqlValue *bootId = row.value("boot_id");
    const auto *bootIdText = bootId ? std::get_if<std::string>(bootId) : nullptr;
    if (server && elapsed && bootIdText)
        saved.anchor = SchoolClock::Anchor{*server, *elapsed, QString::fromStdString(*bootIdText)};
    saved.highWaterMilliseconds = integerIn(row, "high_water_ms").value_or(0);
    return saved;
}

QCoro::Task<> SchoolTimeDao::save(SchoolClock::Saved saved)
{
    try {
        SqlValue server, elapsed, bootId;
        if (saved.anchor) {
            server = saved.anchor->serverMilliseconds;
            elapsed = saved.anchor->elapsedMilliseconds;
            bootId = saved.anchor->bootId.toStdString();
        }
        const std::vector<SqlValue> values{server, elapsed, bootId, std::int64_t(saved.highWaterMilliseconds)};
        auto statements = DatabaseHelper::instance().run([values](SqliteDatabase &database) {
            database.execute("CREATE TABLE IF NOT EXISTS school_time (id INTEGER PRIMARY KEY, server_time_ms INTEGER, "
                             "elapsed_ms INTEGER, boot_id TEXT, high_water_ms INTEGER)");
            database.execute("INSERT OR REPLACE INTO school_time (id, server_time_ms, elapsed_ms, boot_id, high_water_ms) "
                             "VALUES (1, ?, ?, ?, ?)",
                             values);
        });
        co_await statements;
    } catch (const std::exception &error) {
        printToConsole("Failed to store the school's time: " + textFormOf(error));
    }
}

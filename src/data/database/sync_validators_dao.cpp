/*
 * Keeps an ETag and a Last-Modified text per synced table. New validators are not stored at once:
 * writeWithNextRows queues them on the connection, and write runs later, inside the transaction of
 * that table's next rows. forget removes both queued and stored ones, while dropUnwritten clears
 * only the queue.
 */
#include "data/database/sync_validators_dao.h"

#include "data/database/database_helper.h"
#include "data/database/table_schema.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/sqlite/sqlite_database.h"

void SyncValidatorsDao::createTable(SqliteDatabase &database)
{
    TableSchema{"sync_validators", {{"table_name", "TEXT PRIMARY KEY"}, {"etag", "TEXT"}, {"last_modified", "TEXT"}}}
        .createWhenMissing(database);
}

QCoro::Task<ListValidators> SyncValidatorsDao::read(std::string table)
{
    try {
        auto statements = DatabaseHelper::instance().run([table](SqliteDatabase &database) {
            const std::vector<SqlRow> rows =
                database.rawQuery("SELECT etag, last_modified FROM sync_validators WHERE table_name = ?", {table});
            if (rows.empty())
                return ListValidators{};
            // A NULL column is read as an empty string, so one validator can be present without
            // the other.
            return ListValidators{rows.front().text("etag").value_or(std::string()),
                                  rows.front().text("last_modified").value_or(std::string())};
        });
        ListValidators validators = co_await statements;
        co_return validators;
    } catch (const std::exception &error) {
        printToConsole("The validators of " + table + " cannot be read, so it is fetched whole: " + textFormOf(error));
    }
    // Reached only after a failed read, which thus looks to the caller like a table without
    // validators.
    co_return ListValidators{};
}

QCoro::Task<> SyncValidatorsDao::writeWithNextRows(std::string table, ListValidators validators)
{
    // There is no catch here, unlike in the other coroutines, so a failure to queue the work
    // reaches the caller.
    auto statements = DatabaseHelper::instance().run([table, validators](SqliteDatabase &database) {
        // The inner lambda takes its own copies because it runs with later rows, when the outer
        // lambda may be gone.
        database.writeWithNextRowsOf(table, [table, validators](SqliteDatabase &inTransaction) {
            write(inTransaction, table, validators);
        });
    });
    co_await statements;
}

QCoro::Task<> SyncValidatorsDao::forget(std::string table)
{
    try {
        auto statements = DatabaseHelper::instance().run([table](SqliteDatabase &database) {
            // The queued work goes first; left in place, it would store validators again with the
            // table's next rows, after the delete below.
            database.dropWorkWithNextRowsOf(table);
            database.execute("DELETE FROM sync_validators WHERE table_name = ?", {table});
        });
        co_await statements;
    } catch (const std::exception &error) {
        printToConsole("The validators of " + table + " cannot be removed: " + textFormOf(error));
    }
}

QCoro::Task<> SyncValidatorsDao::dropUnwritten(std::string table)
{
    try {
        auto statements = DatabaseHelper::instance().run(
            [table](SqliteDatabase &database) { database.dropWorkWithNextRowsOf(table); });
        co_await statements;
    } catch (const std::exception &) {
        // No connection: nothing waits on one.
    }
}

void SyncValidatorsDao::write(SqliteDatabase &database, const std::string &table, const ListValidators &validators)
{
    // Empty validators delete the row, so that old ones do not stay beside newer rows.
    if (validators.isEmpty()) {
        database.execute("DELETE FROM sync_validators WHERE table_name = ?", {table});
        return;
    }
    database.execute("INSERT OR REPLACE INTO sync_validators (table_name, etag, last_modified) VALUES (?, ?, ?)",
                     {table, validators.etag, validators.lastModified});
}

#pragma once

#include "data/database/database_helper.h"
#include "data/database/record_binding.h"
#include "data/database/streamed_table_write.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"
#include "platform/sqlite/sql_text.h"
#include "platform/sqlite/sqlite_database.h"

#include <QCoro/QCoroTask>

#include <string_view>
#include <vector>

// The one path of every sync insert: the whole list in one transaction, every
// row or none, through one prepared statement whose columns are the record's
// written columns. Each record is bound straight from its fields: a sync
// writes 200,000 rows, and copying them first cost time and memory.
// Replace takes the server's values for a stored id in place, and leaves a
// row that already holds them untouched, so a re-sync that brings nothing new
// writes nothing. Yields the rows inserted or changed (not those already up
// to date, nor those the policy ignored).
template <typename R>
std::size_t insertAll(SqliteDatabase &database, std::string_view table, const std::vector<R> &records,
                      ConflictPolicy policy)
{
    const std::vector<std::string_view> &columns = R::recordDescription().writtenColumns;
    const auto bind = [&records](std::size_t row, SqliteStatement &statement) {
        RecordBinding::bindWritten(records[row], statement);
    };
    if (policy == ConflictPolicy::Ignore)
        return database.insertRows(table, columns, policy, records.size(), bind);
    std::vector<std::string_view> updated;
    for (std::string_view column : columns) {
        if (column != "id")
            updated.push_back(column);
    }
    return database.upsertRows(table, columns, "id", updated, records.size(), bind);
}

// insertAll on the app's connection, raising any failure (getting the
// connection included) as an AppException whose message is the cause.
template <typename R>
QCoro::Task<std::size_t> insertAllRaisingCause(std::string_view table, const std::vector<R> &records,
                                               ConflictPolicy policy)
{
    try {
        // The records stay with the caller, unchanged while it awaits this.
        auto statements = DatabaseHelper::instance().run([table, records = &records, policy](SqliteDatabase &database) {
            return insertAll(database, table, *records, policy);
        });
        const std::size_t stored = co_await statements;
        co_return stored;
    } catch (const std::exception &error) {
        throwWithCause(error);
    }
}

// The rules of a sync that writes a list as it arrives, as insertAll with
// Replace writes it whole: the server's values for a stored id in place.
template <typename R>
StreamedWriteRules replacingRules(std::string_view table, std::string failurePrefix = {})
{
    const std::vector<std::string_view> &columns = R::recordDescription().writtenColumns;
    std::vector<std::string_view> updated;
    for (std::string_view column : columns) {
        if (column != "id")
            updated.push_back(column);
    }
    return {.sql = SqlText::upsert(table, columns, "id", updated), .failurePrefix = std::move(failurePrefix)};
}

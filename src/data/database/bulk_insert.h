#pragma once

#include "data/models/record_codec.h"
#include "platform/sqlite/sqlite_batch.h"
#include "platform/sqlite/sqlite_database.h"

#include <string_view>
#include <vector>

// Adds one insert per record, in list order, to a batch. The columns are the
// record's stored keys in toJson order; one prepared statement serves all rows.
template <typename R>
void addInserts(SqliteBatch &batch, std::string_view table, const std::vector<R> &records, ConflictPolicy policy)
{
    const auto statement = batch.insertStatement(table, R::recordDescription().storedColumns, policy);
    for (const R &record : records)
        batch.add(statement, RecordCodec::storedValues(record));
}

// Writes the whole list in one transaction: every row lands, or none. Each
// record is bound straight from its fields: a sync writes 200,000 rows, and
// copying them all into a batch first cost time and memory. Yields the rows
// inserted or replaced (not those the policy ignored).
template <typename R>
std::size_t insertAll(SqliteDatabase &database, std::string_view table, const std::vector<R> &records,
                      ConflictPolicy policy)
{
    return database.insertRows(table, R::recordDescription().storedColumns, policy, records.size(),
                               [&records](std::size_t row, SqliteStatement &statement) {
                                   RecordCodec::bindStored(records[row], statement);
                               });
}

#pragma once

#include "data/api/school_api.h"
#include "data/database/streamed_table_write.h"
#include "data/database/sync_validators_dao.h"
#include "data/models/record_list.h"
#include "data/repositories/store_count.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <string>
#include <vector>

// One step of the sync: fetch a table's list from the server and write it
// while it arrives, in one transaction (see StreamedTableWrite), tell
// onStored (when set) how many rows the table took, and yield that count.
// A record that could not be read is not stored and is counted among those
// not stored. Any failure, anywhere in the body, leaves the table as it was
// and becomes an AppException of the step's prefix followed by the cause's
// text form.
//
// A list the server says is unchanged (304) leaves the table as it is and
// counts as the step's success. Otherwise the server's validators for the
// list are written in the same transaction as its rows.
//
// fetch(receiver) fetches the list into receiver; beforeCommit, when set,
// runs last inside the transaction with the ids written and the records set
// aside.
template <typename R, typename Fetch>
QCoro::Task<StoreCount>
fetchAndStore(std::string table, Fetch fetch, StreamedWriteRules rules, std::string prefix, StoreCountListener onStored,
              std::function<void(SqliteDatabase &, const DistinctIds &ids, const std::vector<UnreadableRecord> &)>
                  beforeCommit = {})
{
    try {
        StreamedTableWrite<R> write(std::move(rules));
        SchoolApi::FetchedList list;
        std::exception_ptr failure;
        try {
            list = co_await fetch(write);
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        if (failure || list.unchanged) {
            co_await write.abandon();
            if (failure)
                std::rethrow_exception(failure);
            if (onStored)
                onStored(StoreCount{.unchanged = true});
            co_return StoreCount{.unchanged = true};
        }
        // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
        typename StreamedTableWrite<R>::BeforeCommit lastInTransaction =
            [table, validators = list.validators, unreadable = list.unreadable,
             beforeCommit = std::move(beforeCommit)](SqliteDatabase &database, const DistinctIds &ids) {
                if (beforeCommit)
                    beforeCommit(database, ids, unreadable);
                SyncValidatorsDao::write(database, table, validators);
            };
        auto committing = write.commit(std::move(lastInTransaction));
        const typename StreamedTableWrite<R>::Outcome outcome = co_await committing;
        StoreCount count = StoreCount::ofIds(list.received, outcome.ids, outcome.changed, std::move(list.unreadable));
        if (onStored)
            onStored(count);
        co_return count;
    } catch (const std::exception &error) {
        throwWithCause(error, prefix);
    }
}

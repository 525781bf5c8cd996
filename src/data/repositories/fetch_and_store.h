#pragma once

#include "data/database/sync_validators_dao.h"
#include "data/models/record_list.h"
#include "data/repositories/store_count.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <string>
#include <type_traits>
#include <vector>

// One step of the sync: fetch a table's list from the server, write it in
// one batch, tell onStored (when set) how many rows the table took, and yield
// the list. A record that could not be read is not stored and is counted
// among those not stored. The store takes the records, or the whole list
// when it also needs the unreadable ones. Any failure becomes an
// AppException of the step's prefix followed by the cause's text form.
//
// A list the server says is unchanged (304) leaves the table as it is and
// counts as the step's success. Otherwise the server's validators for the
// list are written in the same transaction as its rows, and dropped when the
// step fails after them.
template <typename R, typename Fetch, typename Store>
QCoro::Task<std::vector<R>> fetchAndStore(Fetch fetch, Store store, std::string prefix, StoreCountListener onStored)
{
    try {
        RecordList<R> list = co_await fetch();
        if (list.unchanged) {
            if (onStored)
                onStored(StoreCount{.unchanged = true});
            co_return std::vector<R>{};
        }
        if (!list.table.empty())
            co_await SyncValidatorsDao::writeWithNextRows(list.table, list.validators);
        std::size_t stored = 0;
        std::exception_ptr storeFailure;
        try {
            if constexpr (std::is_invocable_v<Store, const RecordList<R> &>)
                stored = co_await store(list);
            else
                stored = co_await store(list.records);
        } catch (const std::exception &) {
            storeFailure = std::current_exception();
        }
        if (!list.table.empty()) {
            // A store that wrote no rows left them waiting: they go, unwritten.
            if (storeFailure)
                co_await SyncValidatorsDao::forget(list.table);
            else
                co_await SyncValidatorsDao::dropUnwritten(list.table);
        }
        if (storeFailure)
            std::rethrow_exception(storeFailure);
        if (onStored) {
            // Counted before the unreadable records move on.
            const std::size_t received = list.received();
            onStored(StoreCount::of(received, list.records, stored, std::move(list.unreadable)));
        }
        co_return std::move(list.records);
    } catch (const std::exception &error) {
        throwWithCause(error, prefix);
    }
}

#pragma once

#include "data/repositories/store_count.h"
#include "platform/errors/app_exception.h"

#include <QCoro/QCoroTask>

#include <string>
#include <vector>

// One step of the sync: fetch a table's list from the server, write it in
// one batch, tell onStored (when set) how many rows the table took, and yield
// the list. Any failure becomes an AppException of the step's prefix
// followed by the cause's text form.
template <typename R, typename Fetch, typename Store>
QCoro::Task<std::vector<R>> fetchAndStore(Fetch fetch, Store store, std::string prefix, StoreCountListener onStored)
{
    try {
        std::vector<R> records = co_await fetch();
        const std::size_t stored = co_await store(records);
        if (onStored)
            onStored(StoreCount{records.size(), stored});
        co_return records;
    } catch (const std::exception &error) {
        throw AppException(prefix + textFormOf(error));
    }
}

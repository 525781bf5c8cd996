#pragma once

#include "platform/sqlite/sql_row.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <vector>

// Starts the loading of every row at once, waits until all are done and
// yields the records in row order; raises the first failure, if any, only
// after every row has finished.
template <typename R, typename Loader>
QCoro::Task<std::vector<R>> loadAllRows(const std::vector<SqlRow> &rows, Loader load)
{
    std::vector<R> records(rows.size());
    std::vector<QCoro::Task<>> loading;
    loading.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        loading.push_back(load(rows[i], records[i]));

    std::exception_ptr firstFailure;
    for (QCoro::Task<> &task : loading) {
        try {
            co_await task;
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    co_return records;
}

#pragma once

#include "platform/sqlite/sql_row.h"

#include <exception>
#include <vector>

// Loads a record from every row, one after the other, and yields them in row
// order; raises the first failure, if any, only after every row was tried.
template <typename R, typename Loader>
std::vector<R> loadAllRows(const std::vector<SqlRow> &rows, Loader load)
{
    std::vector<R> records(rows.size());
    std::exception_ptr firstFailure;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            load(rows[i], records[i]);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    return records;
}

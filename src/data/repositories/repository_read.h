#pragma once

#include "data/database/read_result.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/nested_failure.h"

#include <QCoro/QCoroTask>

#include <string>

// Awaits a data-access read that yields nothing on failure and turns both
// "nothing" and a raised error into an AppException with the caller's prefix,
// such as "Failed to get exams: ", followed by the cause's text form; the
// cause rides along nested.
template <typename T>
QCoro::Task<T> requireRead(QCoro::Task<ReadResult<T>> read, std::string prefix)
{
    ReadResult<T> result;
    try {
        result = co_await read;
    } catch (const std::exception &error) {
        throwWithCause(error, prefix);
    }
    if (result.failure)
        throwWithCause(result.failure, prefix);
    if (!result.value)
        throw AppException(prefix + "nothing was read");
    co_return std::move(*result.value);
}

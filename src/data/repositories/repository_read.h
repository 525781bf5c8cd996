#pragma once

#include "platform/errors/app_exception.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

// Awaits a data-access read that yields nothing on failure and turns both
// "nothing" and a raised error into an AppException with the caller's prefix,
// such as "Failed to get exams: ".
template <typename T>
QCoro::Task<T> requireRead(QCoro::Task<std::optional<T>> read, std::string prefix)
{
    std::optional<T> result;
    try {
        result = co_await read;
    } catch (const std::exception &error) {
        throw AppException(prefix + textFormOf(error));
    }
    if (!result)
        throw AppException(prefix + "nothing was read");
    co_return std::move(*result);
}

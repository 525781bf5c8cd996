#pragma once

#include <exception>
#include <optional>

// What a read that reports its own failures yields: the value, or nothing
// together with the failure it printed, so that the layer above can say why
// (raising it again, nested, with its own words: see throwWithCause).
template <typename T>
struct ReadResult {
    std::optional<T> value;
    std::exception_ptr failure = {};

    // Nothing, failed with the exception being handled. Only from a catch block.
    static ReadResult failedWithCurrentException() { return {std::nullopt, std::current_exception()}; }
};

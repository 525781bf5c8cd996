#pragma once

#include <optional>
#include <string>

// What a read that reports its own failures yields: the value, or nothing
// together with the text form of the cause it printed, so that the layer
// above can say why.
template <typename T>
struct ReadResult {
    std::optional<T> value;
    std::string failure = {};

    static ReadResult failed(std::string cause) { return {std::nullopt, std::move(cause)}; }
};

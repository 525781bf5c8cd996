#pragma once

#include "data/models/list_validators.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A record of a server's list that could not be read: its id when that much
// could be read, and why, without the value (it may be a password):
// "\"description\" must be a text, got a number".
struct UnreadableRecord {
    std::optional<std::int64_t> id;
    std::string reason;
};

// A server's list as read: the records, and the ones that could not be read.
template <typename R>
struct RecordList {
    std::vector<R> records;
    std::vector<UnreadableRecord> unreadable;
    // The local table the list is stored in, when its fetch knows it.
    std::string table = {};
    // The server answered that the list is as stored (304): no records.
    bool unchanged = false;
    // What the server said about this version of the list.
    ListValidators validators = {};

    // How many records the server sent.
    std::size_t received() const { return records.size() + unreadable.size(); }
};

#pragma once

#include "data/models/record_list.h"

#include <cstddef>
#include <functional>
#include <vector>

// What one sync step did to its table: the records the server sent and the
// rows the table gained or changed. The rest were not stored: exams keep the
// row they already have for an id, ids that cannot be read become one id, and
// records that could not be read at all are left out (listed in unreadable).
struct StoreCount {
    std::size_t received = 0;
    std::size_t stored = 0;
    std::vector<UnreadableRecord> unreadable = {};
    // The server said the table is as stored: nothing was fetched or written.
    bool unchanged = false;

    std::size_t notStored() const { return received > stored ? received - stored : 0; }
};

// Told once a step's batch has been committed.
using StoreCountListener = std::function<void(const StoreCount &)>;

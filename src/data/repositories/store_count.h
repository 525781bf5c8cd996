#pragma once

#include <cstddef>
#include <functional>

// What one sync step did to its table: the records the server sent and the
// rows the table gained or changed. The rest were not stored: exams keep the
// row they already have for an id, and ids that cannot be read become one id.
struct StoreCount {
    std::size_t received = 0;
    std::size_t stored = 0;

    std::size_t notStored() const { return received > stored ? received - stored : 0; }
};

// Told once a step's batch has been committed.
using StoreCountListener = std::function<void(const StoreCount &)>;

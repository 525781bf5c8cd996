#pragma once

#include "data/models/record_list.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

// What one sync step did to its table: the records the server sent, the
// rows the table gained or changed, and the rows that already held what the
// server sent. The rest were not stored: ids that cannot be read become one
// id, of which one row is kept, and records that could not be read at all
// are left out (listed in unreadable).
struct StoreCount {
    std::size_t received = 0;
    std::size_t stored = 0;
    std::size_t upToDate = 0;
    std::vector<UnreadableRecord> unreadable = {};
    // The server said the table is as stored: nothing was fetched or written.
    bool unchanged = false;

    std::size_t notStored() const { return received > stored + upToDate ? received - stored - upToDate : 0; }

    // The count of a step whose store took records and changed stored of
    // them: one row stays per id, and the ids' rows that did not change were
    // up to date already.
    // The same for a store that counted the records' distinct ids itself.
    static StoreCount ofIds(std::size_t received, std::size_t ids, std::size_t stored,
                            std::vector<UnreadableRecord> unreadable)
    {
        const std::size_t upToDate = ids > stored ? ids - stored : 0;
        return StoreCount{received, stored, upToDate, std::move(unreadable)};
    }

    template <typename R>
    static StoreCount of(std::size_t received, const std::vector<R> &records, std::size_t stored,
                         std::vector<UnreadableRecord> unreadable)
    {
        std::unordered_set<std::int64_t> ids;
        for (const R &record : records) {
            if constexpr (requires { record.id.value_or(0); })
                ids.insert(record.id.value_or(0));
            else
                ids.insert(record.id);
        }
        return ofIds(received, ids.size(), stored, std::move(unreadable));
    }
};

// Told once a step's batch has been committed.
using StoreCountListener = std::function<void(const StoreCount &)>;

#include "data/models/field_source.h"

std::size_t FieldSource::indexOf(std::span<const std::string_view> keys, std::string_view key, std::size_t &cursor)
{
    const std::size_t count = keys.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t index = (cursor + step) % count;
        if (keys[index] == key) {
            cursor = index + 1;
            return index;
        }
    }
    return count;
}

/*
 * Finds a key's position by scanning from the cursor to the end, then wrapping round.
 */
#include "data/models/field_source.h"

std::size_t FieldSource::indexOf(std::span<const std::string_view> keys, std::string_view key, std::size_t &cursor)
{
    const std::size_t count = keys.size();
    for (std::size_t index = cursor; index < count; ++index) {
        if (keys[index] == key) {
            cursor = index + 1;
            return index;
        }
    }
    // With the cursor at 3 of 5 keys, 3 and 4 were tried above, leaving 0 to 2.
    for (std::size_t index = 0; index < cursor && index < count; ++index) {
        if (keys[index] == key) {
            cursor = index + 1;
            return index;
        }
    }
    return count;
}

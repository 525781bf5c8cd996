/*
 * Keeps ids from 0 to below DenseLimit as bits and the others in a hash set; insert() and
 * contains() must split them by the same test.
 */
#include "data/database/distinct_ids.h"

bool DistinctIds::insert(std::int64_t id)
{
    if (id < 0 || id >= DenseLimit)
        return m_others.insert(id).second;
    // Id 130 is bit 2 of word 2: 130 >> 6 is 2, 130 & 63 is 2.
    const auto word = static_cast<std::size_t>(id >> 6);
    // Word 10 on a shorter vector grows it to 10 + 1 + 5 = 16 words.
    if (word >= m_bits.size())
        m_bits.resize(word + 1 + word / 2); // room ahead: ids mostly come in rising order
    const std::uint64_t bit = std::uint64_t{1} << (id & 63);
    if (m_bits[word] & bit)
        return false;
    m_bits[word] |= bit;
    ++m_denseCount;
    return true;
}

bool DistinctIds::contains(std::int64_t id) const
{
    if (id < 0 || id >= DenseLimit)
        return m_others.contains(id);
    const auto word = static_cast<std::size_t>(id >> 6);
    return word < m_bits.size() && (m_bits[word] >> (id & 63) & 1) != 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

// The ids of a table's list, each once, in as little memory as they allow:
// a server's ids are whole numbers from 1 up, and each of those up to
// DenseLimit takes one bit; any other (negative, or larger) takes a slot of
// a hash set. A district's two million rows then cost a few hundred
// kilobytes, not 16 MB.
class DistinctIds final {
public:
    static constexpr std::int64_t DenseLimit = std::int64_t{1} << 27;

    // False when the id was there already.
    bool insert(std::int64_t id);
    bool contains(std::int64_t id) const;
    std::size_t count() const { return m_denseCount + m_others.size(); }

private:
    std::vector<std::uint64_t> m_bits;
    std::size_t m_denseCount = 0;
    std::unordered_set<std::int64_t> m_others;
};

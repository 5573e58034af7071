#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellory::app {

// The heights of a column's items, for finding the item at a height and the height above an item in
// logarithmic time (a Fenwick tree), so a column of thousands of rows lays out only what is seen.
class HeightIndex {
public:
    void assign(std::vector<std::int64_t> heights);
    void set(std::size_t index, std::int64_t height);

    std::size_t size() const { return heights_.size(); }
    std::int64_t height(std::size_t index) const { return heights_[index]; }
    // The sum of the heights before the item.
    std::int64_t before(std::size_t index) const;
    std::int64_t total() const { return before(heights_.size()); }
    // The item that covers the offset: the last one whose start is at or before it; 0 when empty.
    std::size_t indexAt(std::int64_t offset) const;

private:
    std::vector<std::int64_t> heights_;
    std::vector<std::int64_t> tree_;
};

} // namespace vellory::app

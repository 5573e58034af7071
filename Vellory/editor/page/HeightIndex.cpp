/*
 * Keeps partial sums of item heights in a tree numbered from 1, beside the plain heights. assign
 * builds both in one pass, and set carries a change to the nodes that cover the item. indexAt
 * relies on heights not being negative.
 */
#include "editor/page/HeightIndex.h"

#include <bit>

namespace vellory::app {

void HeightIndex::assign(std::vector<std::int64_t> heights)
{
    heights_ = std::move(heights);
    tree_.assign(heights_.size() + 1, 0);
    for (std::size_t i = 0; i < heights_.size(); ++i) {
        tree_[i + 1] += heights_[i];
        // Adding the lowest set bit gives the next node that covers this one: node 6 (binary 110)
        // passes its sum to 8.
        const auto parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
        if (parent < tree_.size())
            tree_[parent] += tree_[i + 1];
    }
}

void HeightIndex::set(std::size_t index, std::int64_t height)
{
    const auto delta = height - heights_[index];
    heights_[index] = height;
    for (auto i = index + 1; i < tree_.size(); i += i & (~i + 1))
        tree_[i] += delta;
}

std::int64_t HeightIndex::before(std::size_t index) const
{
    std::int64_t sum = 0;
    for (auto i = index; i > 0; i -= i & (~i + 1))
        sum += tree_[i];
    return sum;
}

std::size_t HeightIndex::indexAt(std::int64_t offset) const
{
    if (heights_.empty())
        return 0;
    // The number of items whose end is at or before the offset.
    std::size_t position = 0;
    std::int64_t remaining = offset;
    // With heights 10, 20, 30 and offset 30, step 2 takes the first two items, step 1 fails, and
    // item 2 is found.
    for (auto step = std::bit_floor(heights_.size()); step > 0; step >>= 1) {
        const auto next = position + step;
        if (next < tree_.size() && tree_[next] <= remaining) {
            position = next;
            remaining -= tree_[next];
        }
    }
    return position < heights_.size() ? position : heights_.size() - 1;
}

} // namespace vellory::app

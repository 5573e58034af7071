/*
 * Picks the block that takes the caret when another goes, and where in it the caret stands. find
 * compares the block list before the change with the one after it and copies the chosen block's
 * old text. offsetIn, given that block's new text later, measures how much of the old text
 * survives at one end.
 */
#include "editor/page/CaretRefuge.h"

#include "model/records/ManuscriptKinds.h"
#include "widgets/QtText.h"

#include <QString>

#include <algorithm>
#include <unordered_map>

namespace vellory::app {

namespace {

// How many code units the two texts share at their start (at their end), never half a pair.
qsizetype sharedStart(const QString& one, const QString& other)
{
    const auto limit = std::min(one.size(), other.size());
    qsizetype count = 0;
    while (count < limit && one[count] == other[count])
        ++count;
    // A stop at the low half of a pair means its high half was counted, so that half is given
    // back.
    if (count > 0 && count < other.size() && other[count].isLowSurrogate())
        --count;
    return count;
}

qsizetype sharedEnd(const QString& one, const QString& other)
{
    const auto limit = std::min(one.size(), other.size());
    qsizetype count = 0;
    while (count < limit && one[one.size() - 1 - count] == other[other.size() - 1 - count])
        ++count;
    if (count > 0 && count < other.size() && other[other.size() - count].isLowSurrogate())
        --count;
    return count;
}

} // namespace

std::optional<CaretRefuge> CaretRefuge::find(
    std::span<const Block> former, std::size_t goneIndex, const CowList<Block>& blocks)
{
    std::unordered_map<std::string_view, const Block*> left;
    for (const auto& block : blocks)
        left.emplace(block.id, &block);
    const auto refuge = [&](std::size_t index, bool before) -> std::optional<CaretRefuge> {
        const auto found = left.find(former[index].id);
        if (found == left.end() || !holdsText(found->second->kind))
            return std::nullopt;
        return CaretRefuge {former[index].id, std::string(former[index].text.str()), before};
    };
    // The test comes before the decrement: goneIndex 2 tries 1, then 0, and goneIndex 0 tries
    // nothing.
    for (auto index = std::min(goneIndex, former.size()); index-- > 0;) {
        if (auto found = refuge(index, true))
            return found;
    }
    for (auto index = goneIndex + 1; index < former.size(); ++index) {
        if (auto found = refuge(index, false))
            return found;
    }
    return std::nullopt;
}

int CaretRefuge::offsetIn(std::string_view text) const
{
    const auto now = qtText(text);
    const auto formerly = qtText(formerText);
    // When an undo turns "Hello" back into "Hello world", 5 units match at the start and the caret
    // lands at 5. For a block after the gone one, "world" in "Hello world" gives 11 - 5 = 6.
    return static_cast<int>(before ? sharedStart(formerly, now) : now.size() - sharedEnd(formerly, now));
}

} // namespace vellory::app

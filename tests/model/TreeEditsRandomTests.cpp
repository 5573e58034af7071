/*
 * Builds a random section tree from a seed, holds it both as a Project and as plain vectors, and
 * applies one random edit at a time to both. After each edit the plain tree is turned into a fresh
 * section list and compared with the project, and then storage sharing is checked against a copy
 * of the project taken before the edit. The edit notes the sections it touches in three sets,
 * which are emptied before it and read by the sharing check after it. Identifiers and indexes are
 * drawn partly out of range, so refusals are compared as well.
 */
#include "model/tree/ProjectTree.h"
#include "model/tree/BlockEdits.h"
#include "model/tree/SectionTreeEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

// Thousands of random edit sequences, each run twice: through the in-place tree edits on a
// copy-on-write project, and on a plain tree of vectors rebuilt from scratch. The two must agree,
// and every list an edit had no business touching must still share storage with the project the
// edit started from.
namespace vellory {
namespace {

// The reference form of a section. Its lists are ordinary vectors held by value, so copying a
// PlainList gives an independent tree, and inserting or erasing can invalidate pointers into it.
struct PlainSection {
    std::string id;
    std::string title;
    std::vector<std::string> entryIDs;
    std::vector<Block> blocks;
    std::vector<PlainSection> children;
};

using PlainList = std::vector<PlainSection>;

// Makes new lists at each level instead of reusing any from the project, so comparing the result
// with the project tests content and not shared storage.
CowList<Section> rebuild(const PlainList& plain)
{
    std::vector<Section> sections;
    for (const auto& p : plain) {
        Section s;
        s.id = p.id;
        s.title = p.title;
        s.entryIDs = p.entryIDs;
        s.blocks = p.blocks;
        s.children = rebuild(p.children);
        sections.push_back(std::move(s));
    }
    return sections;
}

// The tree as text, to show where two trees part.
std::string describe(const CowList<Section>& sections, const std::string& indent = "")
{
    std::string out;
    for (const auto& s : sections) {
        out += indent + s.id + " \"" + s.title + "\"";
        for (const auto& entry : s.entryIDs)
            out += " " + entry;
        out += "\n";
        for (const auto& b : s.blocks)
            out += indent + "  " + b.id + " " + std::string(rawValue(b.kind)) + " \"" + std::string(b.text.str()) + "\"\n";
        out += describe(s.children, indent + "    ");
    }
    return out;
}

// Searches depth first and returns a pointer into the list itself, or null. The pointer holds only
// until a vector on the way to the section is changed, so look the section up again after an
// insertion or removal.
PlainSection* plainSection(PlainList& list, std::string_view id)
{
    for (auto& s : list) {
        if (s.id == id)
            return &s;
        if (auto* found = plainSection(s.children, id))
            return found;
    }
    return nullptr;
}

// The list that holds the section, and its index there.
std::pair<PlainList*, std::size_t> plainPlace(PlainList& list, std::string_view id)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return {&list, i};
        if (auto found = plainPlace(list[i].children, id); found.first)
            return found;
    }
    return {nullptr, 0};
}

// Gives the section that owns the block and the block's index there, or null and 0. Callers must
// test the pointer, since 0 is also a valid index.
std::pair<PlainSection*, std::size_t> plainBlock(PlainList& list, std::string_view id)
{
    for (auto& s : list) {
        for (std::size_t i = 0; i < s.blocks.size(); ++i)
            if (s.blocks[i].id == id)
                return {&s, i};
        if (auto found = plainBlock(s.children, id); found.first)
            return found;
    }
    return {nullptr, 0};
}

// The identifiers of the section's ancestors, outermost first; absent when it is not in the list.
std::optional<std::vector<std::string>> ancestors(const PlainList& list, std::string_view id)
{
    for (const auto& s : list) {
        // A top-level section gives an empty vector, which differs from the absent result for an
        // unknown identifier.
        if (s.id == id)
            return std::vector<std::string> {};
        if (auto found = ancestors(s.children, id)) {
            // The chain is built while the recursion returns, so each outer section goes to the
            // front: for C inside B inside A, the result grows from {} to {B} to {A, B}.
            found->insert(found->begin(), s.id);
            return found;
        }
    }
    return std::nullopt;
}

void collect(const PlainList& list, std::vector<std::string>& sections, std::vector<std::string>& blocks)
{
    for (const auto& s : list) {
        sections.push_back(s.id);
        for (const auto& b : s.blocks)
            blocks.push_back(b.id);
        collect(s.children, sections, blocks);
    }
}

// The map holds pointers into the given lists, so it is usable only while they stay alive and
// unmodified.
void indexByID(const CowList<Section>& sections, std::map<std::string, const Section*>& index)
{
    for (const auto& s : sections) {
        index[s.id] = &s;
        indexByID(s.children, index);
    }
}

// The upper limit is count and not count - 1, because the result is an insertion point or a text
// cut: with a count of 3, -2 becomes 0 and 5 becomes 3.
std::size_t clampIndex(std::int64_t index, std::size_t count)
{
    return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(count)));
}

// A plain space is enough here, since the text pieces contain no other whitespace.
bool isSpace(char c)
{
    return c == ' ';
}

// Owns the two trees and keeps them in step. An edit must change project_ and plain_ alike, and
// must record what it touches, or run reports a difference.
class RandomEdits {
public:
    explicit RandomEdits(unsigned seed)
        : random_(seed)
    {
        // The plain tree comes first and the project is derived from it, so both start with the
        // same content and identifiers.
        plain_ = makeList(0);
        project_.id = "prj_random23";
        project_.sections = rebuild(plain_);
    }

    void run(int edits)
    {
        for (int i = 0; i < edits && !::testing::Test::HasFailure(); ++i) {
            // This copy keeps the old lists alive, which gives checkSharing something to compare
            // with and makes the edit work on storage that has a second owner.
            const auto before = project_;
            // Sections that an edit moves or removes can only be placed in the tree as it was, so
            // the old plain tree is kept too.
            const auto plainBefore = plain_;
            blockTargets_.clear();
            fieldTargets_.clear();
            treeTargets_.clear();
            const auto name = editOnce();
            const auto expected = rebuild(plain_);
            // The trees are described only when they differ. A difference in the text ends the run
            // here, before the sharing check.
            if (!(project_.sections == expected)) {
                ASSERT_EQ(describe(project_.sections), describe(expected)) << name;
            }
            checkSharing(before, plainBefore, name);
        }
    }

private:
    // Both ends are included.
    std::int64_t number(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
    }
    bool chance(int percent) { return number(1, 100) <= percent; }
    // The list must not be empty, because the upper bound would then be -1, below the lower one.
    // The callers with variable lists test for that first.
    template<class T> const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(number(0, static_cast<std::int64_t>(items.size()) - 1))];
    }

    std::string text()
    {
        // Some pieces begin or end with spaces, to give the trimming around a placed illustration
        // something to do. The pieces are ASCII, so byte offsets and character offsets agree.
        static const std::vector<std::string> pieces = {"one", "two", " ", "  three", "four ", "x"};
        std::string t;
        for (auto n = number(0, 4); n > 0; --n)
            t += pick(pieces);
        return t;
    }

    Block newBlock()
    {
        Block b;
        // Sections and blocks draw on one counter, so a number is not used twice within a run.
        b.id = "blk_" + std::to_string(next_++);
        b.kind = chance(20) ? BlockKind::heading : BlockKind::paragraph;
        b.text = text();
        return b;
    }

    PlainSection newSection(int depth)
    {
        PlainSection s;
        s.id = "sec_" + std::to_string(next_++);
        for (auto n = number(0, 4); n > 0; --n)
            s.blocks.push_back(newBlock());
        // Depth counts from 0, so the starting tree has at most three levels, and newSection(2)
        // gives a section without children.
        if (depth < 2)
            s.children = makeList(depth + 1);
        return s;
    }

    PlainList makeList(int depth)
    {
        PlainList list;
        // The top level starts with at least one section, while deeper lists may be empty.
        for (auto n = number(depth == 0 ? 1 : 0, 3); n > 0; --n)
            list.push_back(newSection(depth));
        return list;
    }

    // An identifier of the tree, now and then one that is nowhere.
    std::string someSection()
    {
        std::vector<std::string> sections, blocks;
        collect(plain_, sections, blocks);
        // The test for an empty list comes first, because edits can remove the last section and
        // pick needs at least one item.
        return sections.empty() || chance(5) ? "sec_missing" : pick(sections);
    }
    std::string someBlock()
    {
        std::vector<std::string> sections, blocks;
        collect(plain_, sections, blocks);
        return blocks.empty() || chance(5) ? "blk_missing" : pick(blocks);
    }
    // An absent index means the end of the list. The others run from -2 to count + 2, so both
    // out-of-range sides are tried.
    std::optional<std::int64_t> someIndex(std::size_t count)
    {
        if (chance(20))
            return std::nullopt;
        return number(-2, static_cast<std::int64_t>(count) + 2);
    }

    // Call this before the edit: it records the owning section while the block is still there to
    // be found. An unknown block records nothing, so the sharing check then expects untouched
    // lists.
    std::optional<BlockPath> located(const std::string& blockID)
    {
        const auto location = locateBlockInTree(project_.sections, blockID);
        if (!location)
            return std::nullopt;
        blockTargets_.insert(location->section.id);
        return blockPathInTree(project_.sections, blockID);
    }

    std::optional<SectionPath> sectionPath(const std::string& sectionID) const
    {
        return sectionPathInTree(project_.sections, sectionID);
    }

    static bool done(EditOutcome outcome) { return outcome == EditOutcome::done; }

    // Each case picks its targets, applies the edit to project_ through a path looked up just
    // before, checks that it succeeded exactly when the plain tree has the targets, and repeats it
    // on plain_. The returned text labels failures.
    std::string editOnce()
    {
        // Values 10 and 11 share a body, so inserting a section comes up twice as often as each
        // other edit.
        switch (number(0, 13)) {
        case 0: {
            const auto id = someBlock();
            const auto t = text();
            const auto position = located(id);
            const bool found = position && done(setBlockTextAt(project_.sections, *position, t));
            auto [s, i] = plainBlock(plain_, id);
            EXPECT_EQ(found, s != nullptr);
            if (s)
                s->blocks[i].text = t;
            return "set text of " + id;
        }
        case 1: {
            const auto id = someBlock();
            const auto kind = chance(30) ? std::optional(BlockKind::sceneBreak) : std::nullopt;
            const auto t = chance(70) ? std::optional(text()) : std::nullopt;
            const auto position = located(id);
            const bool found = position && done(updateBlockAt(project_.sections, *position, kind, t));
            auto [s, i] = plainBlock(plain_, id);
            EXPECT_EQ(found, s != nullptr);
            if (s) {
                auto& b = s->blocks[i];
                // The kind is applied before the text. Turning a block into a scene break empties
                // it, and a text given in the same call is then ignored: kind sceneBreak with text
                // "one" leaves "".
                if (kind) {
                    b.kind = *kind;
                    b.text = "";
                }
                if (t && b.kind != BlockKind::sceneBreak)
                    b.text = *t;
            }
            return "update " + id;
        }
        case 2: {
            const auto id = someSection();
            std::vector<Block> blocks;
            for (auto n = number(0, 2); n > 0; --n)
                blocks.push_back(newBlock());
            auto* s = plainSection(plain_, id);
            const auto index = number(-2, s ? static_cast<std::int64_t>(s->blocks.size()) + 2 : 2);
            const bool atEnd = chance(20);
            // Recording an unknown identifier does no harm, because checkSharing finds no
            // ancestors for it and marks nothing as changed.
            blockTargets_.insert(id);
            const auto path = sectionPath(id);
            EXPECT_EQ(path
                    && done(insertBlocksAt(
                        project_.sections, *path, atEnd ? std::nullopt : std::optional(index), blocks)),
                s != nullptr);
            if (s) {
                // Block positions are clamped at both ends: in a section of three blocks, index -2
                // inserts at the front and index 5 at the end.
                const auto at = atEnd ? s->blocks.size() : clampIndex(index, s->blocks.size());
                s->blocks.insert(
                    s->blocks.begin() + static_cast<std::ptrdiff_t>(at), blocks.begin(), blocks.end());
            }
            return "insert blocks into " + id;
        }
        case 3: {
            const auto id = someBlock();
            const auto position = located(id);
            const auto removed = position ? removeBlockAt(project_.sections, *position) : std::nullopt;
            auto [s, i] = plainBlock(plain_, id);
            EXPECT_EQ(removed.has_value(), s != nullptr);
            if (s) {
                // The returned block is compared before the plain copy is erased, while index i
                // still refers to it.
                EXPECT_EQ(*removed, s->blocks[i]);
                s->blocks.erase(s->blocks.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return "remove " + id;
        }
        case 4: {
            const auto id = someBlock();
            const auto target = chance(50) ? std::optional(someSection()) : std::nullopt;
            auto [s, i] = plainBlock(plain_, id);
            // Without a target the block moves within its own section, so t and s are then the
            // same pointer.
            auto* t = target ? plainSection(plain_, *target) : s;
            auto index = someIndex(t ? t->blocks.size() : 0);
            const auto sectionID = s ? s->id : "";
            const auto from = blockPathInTree(project_.sections, id);
            const auto to
                = target ? sectionPath(*target) : (from ? std::optional(from->section) : std::nullopt);
            if (!from || !to) {
                EXPECT_TRUE(!s || !t);
                return "refused move of " + id;
            }
            EXPECT_EQ(moveBlockAt(project_.sections, *from, *to, index), EditOutcome::done);
            EXPECT_TRUE(s && t) << "moved " << id;
            // Recorded only after the refusals have returned, so a refused move is held to leaving
            // the block lists shared.
            blockTargets_.insert({sectionID, t->id});
            // The index counts positions with the block still in place. Within one section,
            // erasing it shifts later positions down by one: in A B C D, moving A to index 2
            // inserts at 1 and gives B A C D.
            if (t == s && index && static_cast<std::int64_t>(i) < *index)
                --*index;
            // Copied before the erase, which would otherwise destroy or overwrite the block.
            auto b = s->blocks[i];
            s->blocks.erase(s->blocks.begin() + static_cast<std::ptrdiff_t>(i));
            const auto at = index ? clampIndex(*index, t->blocks.size()) : t->blocks.size();
            t->blocks.insert(t->blocks.begin() + static_cast<std::ptrdiff_t>(at), b);
            return "move " + id;
        }
        case 5: {
            const auto id = someBlock();
            auto [s, i] = plainBlock(plain_, id);
            const auto length = s ? static_cast<std::int64_t>(s->blocks[i].text.size()) : 0;
            // Reaches one step past each end of the text. For a length of 5, an offset of 6 is cut
            // at 5 and leaves the second half empty, while -1 is cut at 0 and leaves the first
            // half empty.
            const auto offset = number(-1, length + 1);
            const auto path = blockPathInTree(project_.sections, id);
            EXPECT_EQ(path.has_value(), s != nullptr);
            if (!s)
                return "refused split of " + id;
            blockTargets_.insert(s->id);
            const auto made = *splitBlockAt(project_.sections, *path, offset, std::nullopt);
            auto& b = s->blocks[i];
            const auto cut = clampIndex(offset, b.text.size());
            auto rest = b;
            // The edit chooses the new block's identifier, so the plain tree has to take it over
            // before the two can be equal.
            rest.id = made.id;
            rest.text = b.text.str().substr(cut);
            rest.comments = {};
            rest.suggestions = {};
            b.text = b.text.str().substr(0, cut);
            // The insertion comes last because it can invalidate the reference b.
            s->blocks.insert(s->blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
            return "split " + id;
        }
        case 6: {
            const auto id = someBlock();
            const auto position = located(id);
            auto [s, i] = plainBlock(plain_, id);
            const auto point = position ? joinWithPreviousAt(project_.sections, *position) : std::nullopt;
            // The first block of a section has no previous block to join, even when another
            // section comes before it.
            EXPECT_EQ(point.has_value(), s && i > 0);
            if (s && i > 0) {
                auto& previous = s->blocks[i - 1];
                // The join point is the length of the previous text before the append, so it is
                // checked first: joining "two" onto "one" gives offset 3.
                EXPECT_EQ(*point, (JoinPoint {previous.id, static_cast<std::int64_t>(previous.text.size())}));
                previous.text = std::string(previous.text.str()).append(s->blocks[i].text.str());
                s->blocks.erase(s->blocks.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return "join " + id;
        }
        case 7: {
            const auto id = someBlock();
            auto [s, i] = plainBlock(plain_, id);
            const auto length = s ? static_cast<std::int64_t>(s->blocks[i].text.size()) : 0;
            const auto kind = number(0, 2);
            const auto placement = kind == 0 ? BlockPlacement::before(id)
                : kind == 1                  ? BlockPlacement::after(id)
                                             : BlockPlacement::inside(id, number(-1, length + 1));
            auto picture = newBlock();
            picture.kind = BlockKind::illustration;
            const auto position = located(id);
            const bool found
                = position && done(placeIllustrationAt(project_.sections, *position, placement, picture));
            EXPECT_EQ(found, s != nullptr);
            if (!s)
                return "illustrate missing " + id;
            auto& blocks = s->blocks;
            // This iterator is good for a single insertion. Each branch changes texts first, which
            // leaves it valid, and inserts once.
            const auto at = blocks.begin() + static_cast<std::ptrdiff_t>(i);
            if (placement.kind == BlockPlacement::Kind::before) {
                blocks.insert(at, picture);
            } else if (placement.kind == BlockPlacement::Kind::after) {
                blocks.insert(at + 1, picture);
            } else {
                const std::string t(blocks[i].text.str());
                const auto cut = clampIndex(placement.offset, t.size());
                auto head = t.substr(0, cut);
                auto tail = t.substr(cut);
                // Spaces on both sides of the cut are dropped: "one two" cut at 4 gives "one" and
                // "two", with the picture between them.
                while (!head.empty() && isSpace(head.back()))
                    head.pop_back();
                while (!tail.empty() && isSpace(tail.front()))
                    tail.erase(0, 1);
                // With nothing left before the cut, the block is not split: "  three" cut at 2
                // becomes "three" with the picture in front. A text that trims to nothing on both
                // sides also takes this branch.
                if (head.empty()) {
                    blocks[i].text = tail;
                    blocks.insert(at, picture);
                } else if (tail.empty()) {
                    blocks[i].text = head;
                    blocks.insert(at + 1, picture);
                } else {
                    auto rest = blocks[i];
                    // The project has already been edited, so its section holds the head at i, the
                    // picture at i + 1 and the new tail block at i + 2, whose identifier is taken
                    // from there.
                    rest.id = findSection(project_, s->id)->blocks[i + 2].id;
                    rest.text = tail;
                    rest.comments = {};
                    rest.suggestions = {};
                    blocks[i].text = head;
                    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1, {picture, rest});
                }
            }
            return "illustrate " + id;
        }
        case 8: {
            const auto id = someSection();
            const auto title = text();
            // Only a field of the section changes, so its own blocks and children must stay
            // shared; just the lists leading down to it may be new.
            fieldTargets_.insert(id);
            auto* s = plainSection(plain_, id);
            const auto path = sectionPath(id);
            EXPECT_EQ(
                path && done(updateSectionAt(project_.sections, *path, {.title = title})), s != nullptr);
            if (s)
                s->title = title;
            return "retitle " + id;
        }
        case 9: {
            const auto id = someSection();
            const auto entry = chance(50) ? "ent_a" : "ent_b";
            const bool linked = chance(70);
            fieldTargets_.insert(id);
            auto* s = plainSection(plain_, id);
            const auto path = sectionPath(id);
            EXPECT_EQ(path && done(setEntryLinkedAt(project_.sections, *path, linked, entry)), s != nullptr);
            // Linking an entry already present adds nothing, and unlinking an absent one changes
            // nothing, yet both count as done when the section exists.
            if (s && !linked)
                std::erase(s->entryIDs, entry);
            if (s && linked && std::find(s->entryIDs.begin(), s->entryIDs.end(), entry) == s->entryIDs.end())
                s->entryIDs.push_back(entry);
            return "link " + id;
        }
        case 10:
        case 11: {
            const auto parent = chance(70) ? std::optional(someSection()) : std::nullopt;
            auto* p = parent ? plainSection(plain_, *parent) : nullptr;
            // For an unknown parent this falls back to the top-level list, which then only
            // supplies a size for the index; the early return below prevents an insertion there.
            auto& list = parent ? (p ? p->children : plain_) : plain_;
            const auto index = someIndex(list.size());
            const auto made = newSection(2);
            // The empty string stands for the top-level list, which has no section of its own.
            treeTargets_.insert(parent.value_or(""));
            const auto parentPath = parent ? sectionPath(*parent) : std::nullopt;
            EXPECT_EQ((!parent || parentPath)
                    && done(insertSectionAt(project_.sections, parentPath, index, rebuild({made})[0])),
                !parent || p);
            if (parent && !p)
                return "insert under missing " + *parent;
            // Unlike blocks, sections are appended for any out-of-range index, negative ones
            // included: in a list of three, -1 puts the section last.
            if (index && *index >= 0 && static_cast<std::size_t>(*index) < list.size())
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(*index), made);
            else
                list.push_back(made);
            return "insert section " + made.id;
        }
        case 12: {
            const auto id = someSection();
            const auto path = ancestors(plain_, id);
            // What changes is the list that held the section, so its direct parent is recorded,
            // found before the removal.
            treeTargets_.insert(path && !path->empty() ? path->back() : "");
            const auto removal = removalPathInTree(project_.sections, id);
            const auto removed = removal ? removeSectionAt(project_.sections, *removal) : std::nullopt;
            auto [list, i] = plainPlace(plain_, id);
            EXPECT_EQ(removed.has_value(), list != nullptr);
            if (list) {
                EXPECT_EQ(*removed, rebuild({(*list)[i]})[0]);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            }
            return "remove section " + id;
        }
        default: {
            const auto id = someSection();
            const auto parent = chance(70) ? std::optional(someSection()) : std::nullopt;
            auto [list, i] = plainPlace(plain_, id);
            auto* p = parent ? plainSection(plain_, *parent) : nullptr;
            // True when the new parent is the section itself or lies anywhere beneath it, in which
            // case the move would put the section inside its own subtree.
            const bool inside = list && parent
                && (*parent == id || (p && ancestors((*list)[i].children, *parent).has_value()));
            const auto oldPath = ancestors(plain_, id);
            auto index = someIndex(p ? p->children.size() : plain_.size());
            const auto movingPath = sectionPath(id);
            const auto parentPath = parent ? sectionPath(*parent) : std::nullopt;
            const auto outcome = movingPath && (!parent || parentPath)
                ? moveSectionAt(project_.sections, *movingPath, parentPath, index)
                : EditOutcome::notFound;
            if (outcome != EditOutcome::done) {
                EXPECT_TRUE(!list || (parent && !p) || inside) << "refused " << id;
                // The two kinds of refusal are told apart: intoItself is expected exactly for an
                // existing section whose new parent is inside it.
                EXPECT_EQ(outcome == EditOutcome::intoItself, list && inside) << "refused " << id;
                return "refused move of section " + id;
            }
            EXPECT_TRUE(list && (!parent || p) && !inside) << "moved " << id;
            // Both the list that loses the section and the one that gains it may change.
            treeTargets_.insert(oldPath->empty() ? "" : oldPath->back());
            treeTargets_.insert(parent.value_or(""));
            const auto oldParent = oldPath->empty() ? std::optional<std::string>() : oldPath->back();
            // As with blocks, the index counts the section in its old place, but only when the
            // parent stays the same. The step comes before the range check: of three siblings,
            // moving the first to index 3 gives 2, which equals the remaining count and appends.
            if (index && oldParent == parent && static_cast<std::int64_t>(i) < *index)
                --*index;
            auto moving = (*list)[i];
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            // The parent is looked up again because the erase may have shifted the vector that
            // holds it, leaving p on another section or past the end.
            auto& destination = parent ? plainSection(plain_, *parent)->children : plain_;
            if (index && *index >= 0 && static_cast<std::size_t>(*index) < destination.size())
                destination.insert(destination.begin() + static_cast<std::ptrdiff_t>(*index), moving);
            else
                destination.push_back(moving);
            return "move section " + id;
        }
        }
    }

    // Lists the edit had no reason to change still share storage with the project it started from:
    // the blocks of every section but the edited ones, the children of every section that is no
    // ancestor of an edited one, and the top-level list when nothing was found to edit.
    void checkSharing(const Project& before, const PlainList& plainBefore, const std::string& name)
    {
        std::set<std::string> childrenChanged;
        bool anyFound = treeTargets_.contains("");
        // Marks the sections on the way to a target, whose children lists had to change to hold
        // the new version. Both trees are searched, because a moved or removed section has
        // different ancestors before and after. withSelf also marks the target, for edits that
        // change its own children list.
        const auto addAncestors = [&](const std::string& id, bool withSelf) {
            // The cast gives both pointers the same type, which the braced list needs for its
            // element type to be deduced.
            for (const PlainList* tree : {&plainBefore, static_cast<const PlainList*>(&plain_)}) {
                if (const auto path = ancestors(*tree, id)) {
                    childrenChanged.insert(path->begin(), path->end());
                    anyFound = true;
                }
            }
            if (withSelf)
                childrenChanged.insert(id);
        };
        for (const auto& id : blockTargets_)
            addAncestors(id, false);
        for (const auto& id : fieldTargets_)
            addAncestors(id, false);
        for (const auto& id : treeTargets_)
            addAncestors(id, true);

        std::map<std::string, const Section*> old;
        indexByID(before.sections, old);
        std::map<std::string, const Section*> now;
        indexByID(project_.sections, now);
        for (const auto& [id, section] : now) {
            const auto found = old.find(id);
            // A section the edit has just created has no earlier storage to compare with.
            if (found == old.end())
                continue;
            if (!blockTargets_.contains(id)) {
                EXPECT_TRUE(section->blocks.sharesStorageWith(found->second->blocks))
                    << name << ": blocks of " << id;
            }
            if (!childrenChanged.contains(id)) {
                EXPECT_TRUE(section->children.sharesStorageWith(found->second->children))
                    << name << ": children of " << id;
            }
        }
        // A found target makes the top-level list change, however deep it lies, so that list is
        // checked only when there was none.
        if (!anyFound) {
            EXPECT_TRUE(project_.sections.sharesStorageWith(before.sections)) << name << ": top level";
        }
    }

    std::mt19937 random_;
    int next_ = 0;
    PlainList plain_;
    Project project_;
    // Sections whose list of blocks the edit may change.
    std::set<std::string> blockTargets_;
    // Sections whose title or entries the edit may change.
    std::set<std::string> fieldTargets_;
    // Sections whose list of children the edit may change, with "" for the top level.
    std::set<std::string> treeTargets_;
};

// Runs up to 2000 seeds of 20 edits each, 40,000 in total, and stops at the first seed that fails.
// The trace adds that seed to the failure message, so the same sequence can be run again alone.
TEST(TreeEditsRandom, agreeWithAPlainRebuildAndShareWhatTheyDoNotTouch)
{
    for (unsigned seed = 1; seed <= 2000 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomEdits(seed).run(20);
    }
}

} // namespace
} // namespace vellory

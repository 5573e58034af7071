/*
 * Checks that copies of lists, texts and whole projects share storage until one of them is written
 * to, and that a write never shows in another copy. The list tests come first, then projects
 * nested several levels deep, where a write must copy the path down to the change and leave the
 * rest shared. The last tests cover shared text, whose word count and folded form may be asked for
 * by several threads at once. Sharing is observed through storage checks and element addresses,
 * not through values alone.
 */
#include "model/records/Project.h"
#include "model/tree/TreePath.h"
#include "support/LargeProject.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace vellory {
namespace {

TEST(CowList, sharesUntilOneCopyChanges)
{
    CowList<int> original {1, 2, 3};
    auto copy = original;
    EXPECT_TRUE(copy.sharesStorageWith(original));
    // Indexing a list that is not const is what separates it from the other copy.
    copy[1] = 20;
    EXPECT_FALSE(copy.sharesStorageWith(original));
    EXPECT_EQ(original.items(), (std::vector {1, 2, 3}));
    EXPECT_EQ(copy.items(), (std::vector {1, 20, 3}));

    // Traced from 1, 2, 3: the append gives 1, 2, 3, 4, the insert puts 0 in front, and erasing
    // index 1 takes out the old 1, which leaves 0, 2, 3, 4.
    auto grown = original;
    grown.push_back(4);
    grown.insert(0, 0);
    grown.erase(1);
    EXPECT_EQ(grown.items(), (std::vector {0, 2, 3, 4}));
    EXPECT_EQ(original.items(), (std::vector {1, 2, 3}));
}

TEST(CowList, changesInPlaceWhenNotShared)
{
    CowList<int> list {1, 2};
    // A sole owner must not copy on a write, so the element address stays the same. It is compared
    // before the append, which may have to move the elements to grow.
    const int* before = list.cbegin();
    list[0] = 5;
    EXPECT_EQ(list.cbegin(), before);
    list.push_back(3);
    EXPECT_EQ(list.items(), (std::vector {5, 2, 3}));
    CowList<int> empty;
    EXPECT_EQ(empty.begin(), empty.end());
    EXPECT_EQ(empty, CowList<int> {});
    // A list that was filled and emptied again must equal one that never held anything.
    empty.push_back(1);
    empty.erase(0);
    EXPECT_EQ(empty, CowList<int> {});
}

TEST(CowList, comparesElementsWhenNotShared)
{
    EXPECT_EQ((CowList<int> {1, 2}), (CowList<int> {1, 2}));
    EXPECT_NE((CowList<int> {1, 2}), (CowList<int> {1, 3}));
    EXPECT_NE((CowList<int> {1, 2}), (CowList<int> {1}));
}

TEST(ProjectCopies, neverShareChanges)
{
    Project original {.id = "prj_a"};
    Section chapter {.id = "sec_a"};
    chapter.blocks.push_back({.id = "blk_a", .text = "Before"});
    chapter.children.push_back({.id = "sec_b", .blocks = {{.id = "blk_b", .text = "Deep"}}});
    original.sections.push_back(chapter);

    auto edited = original;
    edited.sections[0].children[0].blocks[0].text = "Changed";
    // The block gets its own copy here because its comments change, but its text does not, so the
    // text can stay shared.
    edited.sections[0].blocks[0].comments.push_back({.id = "cmt_a"});

    EXPECT_EQ(original.sections[0].children[0].blocks[0].text, "Deep");
    EXPECT_TRUE(original.sections[0].blocks[0].comments.empty());
    EXPECT_NE(edited, original);
    // The untouched block keeps sharing its text with the original.
    EXPECT_TRUE(edited.sections[0].blocks[0].text.sharesStorageWith(original.sections[0].blocks[0].text));
}

TEST(ProjectCopies, anEditDeepInTheTreeCopiesOnlyTheSectionsOnItsPath)
{
    CowList<Section> parts;
    for (const auto* part : {"sec_p1", "sec_p2", "sec_p3"}) {
        Section section {.id = part, .title = "A title long enough to live on the heap"};
        for (const auto* chapter : {"1", "2", "3"})
            section.children.push_back(
                {.id = std::string(part) + chapter, .blocks = {{.id = "blk_x", .text = "x"}}});
        parts.push_back(section);
    }
    // The copy is const so that reading it by index below cannot separate it from the edited one
    // and change the addresses being compared.
    const auto original = parts;
    auto edited = original;
    // The path 1, 2 names the third child of the second part, so the outer list, that part, its
    // child list and that child become the edit's own.
    sectionAtPath(edited, SectionPath {1, 2}).title = "Changed";

    EXPECT_EQ(original[1].children[2].title, "");
    EXPECT_EQ(edited[1].children[2].title, "Changed");
    EXPECT_NE(&edited[1], &original[1]) << "the part on the path is the edit's own";
    EXPECT_NE(&edited[1].children[2], &original[1].children[2]);
    // as_const picks the reading index operator. The writing one would give the edited list its
    // own copy of the sibling and make the addresses differ.
    for (const std::size_t sibling : {0, 2})
        EXPECT_EQ(&std::as_const(edited)[sibling], &original[sibling]) << "a part beside the path is shared";
    for (const std::size_t sibling : {0, 1})
        EXPECT_EQ(&std::as_const(edited)[1].children[sibling], &original[1].children[sibling]);
    EXPECT_TRUE(
        std::as_const(edited)[1].children[0].blocks.sharesStorageWith(original[1].children[0].blocks));
    EXPECT_NE(edited, original);
    // Putting the empty title back makes the two equal again although their storage along the path
    // stays separate, so equality goes by value.
    sectionAtPath(edited, SectionPath {1, 2}).title = "";
    EXPECT_EQ(edited, original);
}

TEST(ProjectCopies, keepWordCountsOfTextsThatDidNotChange)
{
    const auto large = testdata::makeLargeProject();
    EXPECT_EQ(large.wordCount(), 150'000);
    auto edited = large;
    auto& block = edited.sections[2].children[3].children[1].blocks[7];
    // The new string adds two words to one block, so the total goes from 150,000 to 150,002 while
    // the source project keeps its count.
    block.text = std::string(block.text.str()) + " two more";
    EXPECT_EQ(edited.wordCount(), 150'002);
    EXPECT_EQ(large.wordCount(), 150'000);
    EXPECT_TRUE(edited.sections[0].children[0].children[0].blocks[0].text.sharesStorageWith(
        large.sections[0].children[0].children[0].blocks[0].text));
}

TEST(SharedText, countsOnceAcrossThreadsWithTheSameAnswer)
{
    const SharedText text("one two three four five");
    std::int64_t counts[4] = {};
    std::vector<std::thread> threads;
    // Each thread counts through its own copy of the text and writes its own array element, so the
    // threads meet only in the shared storage. The loop variable is a reference, so the captured
    // name still means the array element after the loop step ends.
    for (auto& count : counts)
        threads.emplace_back([&text, &count] { count = SharedText(text).wordCount(); });
    for (auto& thread : threads)
        thread.join();
    for (auto count : counts)
        EXPECT_EQ(count, 5);
}

// The folded form a search reads is made once per text and freed with it: threads that ask for it
// at once all read the one kept (the sanitizers see a leak if another's is not let go), and copies
// share it; a text given new bytes gets a form of its own.
TEST(SharedText, foldsOnceAcrossThreadsAndCopiesShareTheForm)
{
    const SharedText text("\u201CThe Caf\u00e9,\u201D she said");
    EXPECT_FALSE(text.isASCII());
    // The addresses are taken through temporary copies that are gone at once. They stay valid
    // because the outer text still owns the storage the form is kept with.
    const FoldedText* forms[4] = {};
    std::vector<std::thread> threads;
    for (auto& form : forms)
        threads.emplace_back([&text, &form] { form = &SharedText(text).folded(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* form : forms)
        EXPECT_EQ(form, &text.folded());
    // Folding lowers case and drops the accent but leaves the curly quotes alone.
    EXPECT_EQ(text.folded().text(), "\u201Cthe cafe,\u201D she said");

    SharedText edited = text;
    edited = SharedText("\u201CThe Caf\u00e9s\u201D");
    EXPECT_NE(&edited.folded(), &text.folded());
    EXPECT_EQ(edited.folded().text(), "\u201Cthe cafes\u201D");
    EXPECT_TRUE(SharedText("plain").isASCII());
    EXPECT_TRUE(SharedText().isASCII());
}

// The bytes live in one allocation with their reference count: every copy, move and assignment
// keeps them, whatever they hold, and only the last owner frees them (the sanitizers see a double
// free or a leak).
TEST(SharedText, keepsItsBytesUntilTheLastOwnerLetsGo)
{
    // The explicit length carries the string past its embedded null byte, where a plain C string
    // would end after the first word.
    const std::string bytes("tide\0bell \xE2\x80\x94 salt", 17);
    SharedText text(bytes);
    SharedText copy = text;
    EXPECT_TRUE(copy.sharesStorageWith(text));
    SharedText moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    // Assigning a text to itself through a reference must not free the bytes before taking them
    // again.
    const SharedText& same = moved;
    moved = same;
    // After this the moved-to text is the only owner left, so a count that was one too low would
    // already have freed its bytes.
    text = SharedText("other");
    EXPECT_EQ(moved.str(), bytes);
    EXPECT_EQ(moved.size(), bytes.size());

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&moved] {
            // Each round takes two more references and drops both, so four threads raise and lower
            // the same count 80,000 times while the outer text keeps it above zero.
            for (int i = 0; i < 10'000; ++i) {
                SharedText held = moved;
                SharedText other;
                other = held;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(moved.str(), bytes);
    // The null byte parts the first two words and the dash is not a word, which makes three.
    EXPECT_EQ(moved.wordCount(), 3);
}

TEST(SharedText, comparesWithStringsAndKeepsEmptyTextFree)
{
    const SharedText text = std::string("Café");
    EXPECT_EQ(text, "Café");
    EXPECT_EQ(text, std::string("Cafe\u0301"));
    // A string view compares byte by byte, so the text must hand back the bytes it was given and
    // not a normalized form.
    EXPECT_EQ(std::string_view(text), "Café");
    EXPECT_TRUE(SharedText("").empty());
    EXPECT_EQ(SharedText(""), SharedText());
}

} // namespace
} // namespace vellory

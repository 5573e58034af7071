/*
 * Sends block and section references through drag and drop and back: each is encoded as a small
 * JSON object, placed in a QMimeData under its own type and read again. Payloads can come from
 * other programs, so a table of good and broken ones goes through both the bare decoder and the
 * MIME reader, which must agree on what counts as a reference. The last test replays stored fuzz
 * inputs through a shared checker.
 */
#include "core/DragPayloads.h"
#include "support/DragPayloadCheck.h"
#include "support/FuzzInputs.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <optional>
#include <string>

using namespace vellory::app;

TEST(DragPayloads, aReferenceIsExactlyOneIdMemberUnderItsOwnTypeAlone)
{
    EXPECT_EQ(encodeReference("blk_abcdefgh"), QByteArray(R"({"id":"blk_abcdefgh"})"));
    EXPECT_EQ(encodeReference("a\"b\\c"), QByteArray(R"({"id":"a\"b\\c"})"));

    const auto block = makeMimeData(BlockReference {"blk_abcdefgh"});
    // The whole format list is compared, so a second format beside the reference, such as plain
    // text, fails here.
    EXPECT_EQ(block->formats(), QStringList {QString::fromLatin1(blockReferenceMimeType)});
    EXPECT_EQ(blockReference(block.get()), BlockReference {"blk_abcdefgh"});
    EXPECT_EQ(sectionReference(block.get()), std::nullopt) << "a block is never read as a section";

    const auto section = makeMimeData(SectionReference {"sec_abcdefgh"});
    EXPECT_EQ(section->formats(), QStringList {QString::fromLatin1(sectionReferenceMimeType)});
    EXPECT_EQ(sectionReference(section.get()), SectionReference {"sec_abcdefgh"});
    EXPECT_EQ(blockReference(section.get()), std::nullopt);
    EXPECT_EQ(blockReference(nullptr), std::nullopt);
}

TEST(DragPayloads, payloadsFromOtherProgramsThatBreakTheRulesReadAsNothing)
{
    // Trailing spaces are legal JSON, so the padded cases differ from the well-formed one by size
    // alone: 14 bytes plus 5120 spaces make 5134 and are refused, while 14 plus 4082 make exactly
    // 4096 and are read.
    const std::string padding(5 * 1024, ' ');
    struct Case {
        const char* name;
        QByteArray payload;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"well formed", R"({"id":"blk_a"})", "blk_a"},
        {"other members are ignored", R"({"id":"blk_a","x":1})", "blk_a"},
        {"no id", R"({"ID":"blk_a"})", std::nullopt},
        {"numeric id", R"({"id":42})", std::nullopt},
        {"null id", R"({"id":null})", std::nullopt},
        {"an array", R"(["blk_a"])", std::nullopt},
        {"a bare string", R"("blk_a")", std::nullopt},
        {"not JSON", "blk_a", std::nullopt},
        {"empty", "", std::nullopt},
        {"not UTF-8", "{\"id\":\"\xff\"}", std::nullopt},
        {"5 KiB", QByteArray::fromStdString(R"({"id":"blk_a"})" + padding), std::nullopt},
        {"4 KiB exactly", QByteArray::fromStdString(R"({"id":"blk_a"})" + std::string(4096 - 14, ' ')),
            "blk_a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeReference(c.payload), c.id);
        QMimeData data;
        data.setData(QString::fromLatin1(blockReferenceMimeType), c.payload);
        EXPECT_EQ(blockReference(&data).has_value(), c.id.has_value());
    }
}

// Every seed of the drag payload reader's fuzz target, and every input it once failed on, keeps
// the reader's rules.
TEST(DragPayloadsReplay, seedsAndEarlierFindingsPassTheFuzzChecks)
{
    const auto inputs = vellory::testing::fuzzInputs("drag");
    for (const auto& [path, bytes] : inputs)
        EXPECT_EQ(vellory::testing::checkDragPayload(QByteArray::fromStdString(bytes)), "") << path;
    // The loop passes when it has nothing to run, so this count catches a lost set of inputs.
    EXPECT_GE(inputs.size(), 4u);
}

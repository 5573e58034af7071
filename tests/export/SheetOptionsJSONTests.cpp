/*
 * Checks how sheet options are written to JSON and read back. Writing leaves unset choices out,
 * and reading replaces a missing or unusable value with its default, key by key. Only a document
 * that is no object at all is refused.
 */
#include "export/sheets/SheetOptionsJSON.h"
#include "model/file/JSONRecordError.h"

#include <gtest/gtest.h>

using namespace vellory;

namespace {

SheetOptions read(std::string_view text)
{
    return recordFromJSON<SheetOptions>(JSONValue::parse(text));
}

} // namespace

TEST(SheetOptionsJSON, defaultsWriteOnlyTheFiveFixedKeys)
{
    EXPECT_EQ(toJSON(SheetOptions {}).compactText(),
        R"({"binding":"signatures","creep":true,"duplex":"printer","instructions":true,"lastSignature":"smaller"})");
}

TEST(SheetOptionsJSON, everyChoiceReadsBackAsWritten)
{
    // No field here has its default value, so a key lost in writing or reading would fall back and
    // break the equality.
    const SheetOptions options {SheetSize::tabloid, BindingStyle::booklet, 3, LastSignature::padded,
        DuplexMode::frontsThenBacks, false, false, false};
    EXPECT_EQ(recordFromJSON<SheetOptions>(toJSON(options)), options);
    EXPECT_EQ(read(toJSON(SheetOptions {}).compactText()), SheetOptions {});
}

TEST(SheetOptionsJSON, eachUnreadableKeyFallsBackOnItsOwn)
{
    // The bad binding and creep take their defaults while the readable duplex beside them is kept.
    SheetOptions expected;
    expected.duplex = DuplexMode::printerLongEdge;
    EXPECT_EQ(read(R"({"binding":"spiral","creep":"yes","duplex":"printer_long_edge"})"), expected);

    EXPECT_EQ(read(R"({"sheetSize":"A4","sheetsPerSignature":"4","collationMarks":1,"instructions":null,
                      "lastSignature":7,"binding":null,"unknown":true})"),
        SheetOptions {});
    // A fraction counts as unreadable and leaves the choice unset; it is not cut to 2.
    EXPECT_EQ(read(R"({"sheetsPerSignature":2.5})").sheetsPerSignature, std::nullopt);
    EXPECT_EQ(read(R"({"sheetsPerSignature":20})").sheetsPerSignature, 20)
        << "the planner clamps, not the reader";
    EXPECT_EQ(read("{}"), SheetOptions {});
}

TEST(SheetOptionsJSON, onlyAValueThatIsNoObjectFails)
{
    for (const char* text : {"[]", "\"signatures\"", "null", "3"})
        EXPECT_THROW(read(text), JSONRecordError) << text;
}

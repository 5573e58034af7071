/*
 * Checks how page setups, section layouts, days and enumeration cases are read from JSON and
 * written back. Text that should be read goes through parse, and text that should be refused goes
 * through failure, which hands back the error's message for an exact comparison. Both take the
 * same route, from text to JSONValue to recordFromJSON, so the tests show which readers put a
 * default in place of a bad value and which throw.
 */
#include "model/file/JSONRecordError.h"
#include "model/file/RecordJSON.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

template<class Record> Record parse(std::string_view json)
{
    return recordFromJSON<Record>(JSONValue::parse(json));
}

// Only a JSONRecordError counts as the refusal; another exception leaves the helper and fails the
// test. ADD_FAILURE records a failure without returning, so the function still needs a result
// after it.
template<class Record> std::string failure(std::string_view json)
{
    try {
        recordFromJSON<Record>(JSONValue::parse(json));
    } catch (const JSONRecordError& error) {
        return error.message();
    }
    ADD_FAILURE() << "read although it should not: " << json;
    return {};
}

TEST(PageSetupJSON, readsAnEmptyObjectWithEveryDefault)
{
    const auto page = parse<PageSetup>("{}");
    EXPECT_EQ(page.trim, TrimSize::a4);
    EXPECT_FALSE(page.facingPages);
    EXPECT_EQ(page.margins, (Margins {25, 25, 25, 25}));
    EXPECT_EQ(page.bleedMM, 0);
    EXPECT_FALSE(page.chaptersOpenRecto);
    EXPECT_EQ(page.paperThicknessMM, 0.1);
    EXPECT_TRUE(page.layouts.empty());
}

// The fallback belongs to the page setup's reader: the same "b5" read as a TrimSize alone throws.
// A custom size needs both measures, so a width without a height also ends as A4.
TEST(PageSetupJSON, fallsBackToA4ForATrimItCannotRead)
{
    EXPECT_EQ(parse<PageSetup>(R"({"trim":"b5"})").trim, TrimSize::a4);
    EXPECT_EQ(parse<PageSetup>(R"({"trim":{"width":100}})").trim, TrimSize::a4);
    EXPECT_EQ(parse<PageSetup>(R"({"trim":"letter"})").trim, TrimSize::letter);
    EXPECT_EQ(failure<TrimSize>(R"("b5")"), "Unknown trim size b5");
    EXPECT_EQ(parse<TrimSize>(R"({"width":600,"height":20})"), TrimSize::custom(600, 20));
}

// A message starts with the dotted path from the record being read to the bad value, as in
// margins.outside. When that record itself has the wrong type, there is no path and no prefix.
TEST(PageSetupJSON, failsForBadMarginsOrAFlagOfTheWrongType)
{
    EXPECT_EQ(failure<PageSetup>(R"({"margins":{"top":1,"bottom":1,"inside":1}})"),
        "margins.outside: A value is required.");
    EXPECT_EQ(failure<PageSetup>(R"({"bleedMM":"3"})"), "bleedMM: Expected a number, found a string.");
    EXPECT_EQ(failure<PageSetup>("[]"), "Expected an object, found a list.");
}

// An unknown section kind such as "poster" costs only its own entry. A value that is no object,
// such as "flow" for the page, empties the whole map, including the spread beside it that could be
// read.
TEST(PageSetupJSON, keepsDefaultLayoutsOfKnownKindsAndDropsThemAllWhenOneIsUnreadable)
{
    const auto picture = R"({"kind":"picture_left_text_right"})";
    const auto page
        = parse<PageSetup>(std::string(R"({"layouts":{"spread":)") + picture + R"(,"poster":{}}})");
    ASSERT_EQ(page.layouts.size(), 1u);
    EXPECT_EQ(page.layouts.at(SectionKind::spread).kind, LayoutKind::pictureLeftTextRight);
    EXPECT_TRUE(parse<PageSetup>(R"({"layouts":{"spread":{},"page":"flow"}})").layouts.empty());
    EXPECT_TRUE(parse<PageSetup>(R"({"layouts":[]})").layouts.empty());
}

TEST(PageSetupJSON, writesOnlyPictureLayouts)
{
    // The standard layout flows text and has no picture, so nothing is left to write and the key
    // itself is left out.
    PageSetup page {.layouts = {{SectionKind::chapter, SectionLayout::standard}}};
    const auto json = toJSON(page);
    EXPECT_FALSE(json.find("layouts"));
    EXPECT_TRUE(recordFromJSON<PageSetup>(json).layouts.empty());

    // The chapter's standard layout is still in the map, so what comes back equals storedLayouts()
    // and not layouts.
    page.layouts[SectionKind::page] = {LayoutKind::textLeftPictureRight, PictureFit::margins};
    EXPECT_EQ(recordFromJSON<PageSetup>(toJSON(page)).layouts, page.storedLayouts());
    EXPECT_EQ(toJSON(page).find("layouts")->compactText(),
        R"({"page":{"crop":"fill","kind":"text_left_picture_right","picture":"margins","textAlignment":"center","textPosition":"middle"}})");
}

TEST(PageSetupJSON, roundTripsEveryField)
{
    // Each value differs from its default, so a field lost in writing or reading would come back
    // as the default and break the equality.
    const PageSetup page {TrimSize::custom(215.9, 279.4), true, {10, 12.5, 15, 8}, 3, true, 0.08,
        {{SectionKind::spread,
            {LayoutKind::pictureLeftTextRight, PictureFit::margins, PictureCrop::fit, TextPosition::third,
                LayoutTextAlignment::left}}}};
    EXPECT_EQ(recordFromJSON<PageSetup>(JSONValue::parse(toJSON(page).prettyText())), page);
}

// An unknown case ("stretch") and a wrong type (7) each reset just their own field. Case names are
// matched exactly, so "Flow" is unknown too.
TEST(SectionLayoutJSON, fallsBackFieldByField)
{
    EXPECT_EQ(parse<SectionLayout>("{}"), SectionLayout::standard);
    EXPECT_EQ(parse<SectionLayout>(R"({"kind":"text_left_picture_right","crop":"stretch","picture":7})"),
        (SectionLayout {LayoutKind::textLeftPictureRight}));
    EXPECT_EQ(parse<SectionLayout>(R"({"kind":"Flow","textPosition":"top"})"),
        (SectionLayout {.textPosition = TextPosition::top}));
    EXPECT_EQ(failure<SectionLayout>(R"("flow")"), "Expected an object, found a string.");
}

// Month and day need two digits, and a missing day is an error. A day may end with fewer words
// than it began with, here 10 down to 4.
TEST(DayJSON, readsDaysAndProgressStrictly)
{
    EXPECT_EQ(parse<CalendarDay>(R"("2025-03-09")"), (CalendarDay {2025, 3, 9}));
    EXPECT_EQ(failure<CalendarDay>(R"("2025-3-9")"), "Not a YYYY-MM-DD date: 2025-3-9");
    EXPECT_EQ(parse<DayProgress>(R"({"day":"2025-03-09","startWords":10,"endWords":4})"),
        (DayProgress {{2025, 3, 9}, 10, 4}));
    EXPECT_EQ(failure<DayProgress>(R"({"startWords":10,"endWords":4})"), "day: A value is required.");
    EXPECT_EQ(toJSON(DayProgress {{2025, 3, 9}, 10, 4}).compactText(),
        R"({"day":"2025-03-09","endWords":4,"startWords":10})");
}

TEST(RawValues, convertEveryCaseBothWaysAndOnlyExactly)
{
    // The argument only lets the compiler deduce E; its value is not used.
    const auto roundTrips = []<class E>(E) {
        for (auto value : allCases<E>())
            EXPECT_EQ(fromRawValue<E>(rawValue(value)), value) << rawValue(value);
    };
    roundTrips(ProjectKind {});
    roundTrips(SectionKind {});
    roundTrips(SectionStatus {});
    roundTrips(BlockKind {});
    roundTrips(SuggestionStatus {});
    roundTrips(EntryKind {});
    roundTrips(PictureShape {});
    roundTrips(LayoutKind {});
    roundTrips(PictureFit {});
    roundTrips(PictureCrop {});
    roundTrips(TextPosition {});
    roundTrips(LayoutTextAlignment {});
    // A round trip holds for any consistent spelling, so the stored words are pinned here as well.
    EXPECT_EQ(rawValue(ProjectKind::childrensBook), "childrens_book");
    EXPECT_EQ(rawValue(BlockKind::sceneBreak), "scene_break");
    EXPECT_FALSE(fromRawValue<BlockKind>("Paragraph"));
    EXPECT_FALSE(fromRawValue<BlockKind>("sceneBreak"));
    EXPECT_EQ(allCases<SectionStatus>(),
        (std::array {
            SectionStatus::idea, SectionStatus::draft, SectionStatus::revised, SectionStatus::final}));
}

} // namespace
} // namespace vellory

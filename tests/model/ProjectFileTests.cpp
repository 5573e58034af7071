/*
 * Checks how a project is read from its JSON file and written back: defaults, order of keys,
 * refusals, and what survives the round trip. Two helpers wrap the reader for opposite cases: read
 * turns a refusal into a test failure, while failure expects one and returns its message for
 * comparison. Many tests compare the written text as well as the records, since a project that is
 * written but cannot be read again would be lost. The writer therefore has to refuse whatever the
 * reader would refuse, such as nesting that is too deep or numbers that are too large.
 */
#include "model/records/IDGen.h"
#include "model/file/JSONRecordError.h"
#include "model/file/ProjectFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <utility>
#include <vector>

namespace vellory {
namespace {

// Reads a project that must be readable.
Project read(std::string_view json)
{
    try {
        return ProjectFile::read(json);
    } catch (const JSONRecordError& error) {
        // ADD_FAILURE is used because FAIL returns without a value and so cannot stand in a
        // function that returns a project.
        ADD_FAILURE() << "unreadable: " << error.message() << "\n" << json;
        return {};
    }
}

// The message of reading a project that must be unreadable.
std::string failure(std::string_view json)
{
    try {
        // Other exception types are not caught here, so they fail the test instead of passing for
        // a proper refusal.
        ProjectFile::read(json);
    } catch (const JSONRecordError& error) {
        return error.message();
    }
    ADD_FAILURE() << "read although it should not: " << json;
    return {};
}

// A project holding one block written as `block`.
std::string withBlock(std::string_view block)
{
    // The block is the first of the first section, hence the paths starting with
    // sections[0].blocks[0] in the expected messages.
    return R"({"id":"prj_a","sections":[{"id":"sec_a","blocks":[)" + std::string(block) + "]}]}";
}

// Files of ours hold keys in byte order; one edited by hand may hold them in any order, repeat one
// (the last value counts, null as none) or add keys nobody knows.
TEST(ProjectFile, readsKeysInAnyOrderAndTheLastOfARepeatedOne)
{
    // The unknown keys "AAA" and "zzz" sort before and after the known ones, so the reader has to
    // skip strangers at either end.
    const auto project = read(withBlock(
        R"({"text":"first","kind":"heading","zzz":1,"id":"blk_a","kind":"note","text":"last","AAA":[]})"));
    const auto& block = project.sections[0].blocks[0];
    EXPECT_EQ(block.id, "blk_a");
    EXPECT_EQ(block.kind, BlockKind::note);
    EXPECT_EQ(block.text, "last");

    // The last title is null, which counts as no title. The result is the default empty text, not
    // the earlier "Kept?".
    const auto nulled = read(R"({"title":"Kept?","id":"prj_a","title":null,"language":"fr","id":"prj_b"})");
    EXPECT_EQ(nulled.id, "prj_b");
    EXPECT_EQ(nulled.title, "");
    EXPECT_EQ(nulled.language, "fr");
    // Only the last value is read: an unreadable one before it plays no part.
    EXPECT_EQ(read(withBlock(R"({"id":"blk_a","kind":7,"kind":"quote"})")).sections[0].blocks[0].kind,
        BlockKind::quote);
    // The reverse of the case above: a good value does not rescue an unreadable one that follows
    // it.
    EXPECT_EQ(failure(withBlock(R"({"id":"blk_a","kind":"quote","kind":7})")),
        "sections[0].blocks[0].kind: Expected a string, found a number.");
}

TEST(ProjectFile, readsAFileOfOnlyAnIdentifierWithEveryDefault)
{
    // The identifier is the one key a project must have; the rest of this test lists what its
    // absence gives.
    const auto project = read(R"({"id":"prj_a"})");
    EXPECT_EQ(project.formatVersion, 1);
    EXPECT_EQ(project.id, "prj_a");
    EXPECT_EQ(project.title, "");
    EXPECT_EQ(project.kind, ProjectKind::other);
    EXPECT_EQ(project.language, "en");
    EXPECT_EQ(project.artDirection, ArtDirection {});
    EXPECT_EQ(project.artDirection.shape, PictureShape::landscape);
    EXPECT_TRUE(project.sections.empty());
    EXPECT_TRUE(project.entries.empty());
    EXPECT_TRUE(project.progress.empty());
    EXPECT_FALSE(project.page);
    EXPECT_FALSE(project.deadline);
    EXPECT_FALSE(project.wordTarget);
    // An empty instant is the start of 1970, which is also what gets written for it in the next
    // test.
    EXPECT_EQ(project.createdAt, Instant {});
    EXPECT_EQ(project.updatedAt, Instant {});
}

TEST(ProjectFile, writesEveryAlwaysKeyAndNoOptionalOne)
{
    const auto text = ProjectFile::write(read(R"({"id":"prj_a"})"));
    // The whole text is compared, so indentation, the spaces around colons, the order of keys and
    // the missing line break at the end are all fixed. Empty texts and lists are written;
    // deadline, page and word target are left out when absent.
    EXPECT_EQ(text, R"({
  "artDirection" : {
    "notes" : "",
    "shape" : "landscape"
  },
  "author" : "",
  "createdAt" : "1970-01-01T00:00:00.000Z",
  "entries" : [],
  "formatVersion" : 1,
  "id" : "prj_a",
  "kind" : "other",
  "language" : "en",
  "progress" : [],
  "sections" : [],
  "styleGuide" : "",
  "synopsis" : "",
  "title" : "",
  "updatedAt" : "1970-01-01T00:00:00.000Z"
})");
}

TEST(ProjectFile, writesNestedRecordsWithSortedKeysAndOptionalKeysOnlyWhenPresent)
{
    // The slash in the title is there because JSON also allows it to be written with a backslash;
    // the file must hold it plain.
    Project project {.id = "prj_a", .title = "Either/Or"};
    Section section {.id = "sec_a"};
    section.blocks.push_back({.id = "blk_a"});
    section.blocks.push_back({.id = "blk_b", .image = "a.png", .shape = PictureShape::square});
    project.sections.push_back(section);
    const auto text = ProjectFile::write(project);
    EXPECT_NE(text.find(R"("title" : "Either/Or")"), std::string::npos);
    // This block has neither image nor shape, and their keys are missing altogether instead of
    // being null. The indentation is part of the search, so it must fit the block's depth in the
    // file.
    EXPECT_NE(text.find(R"({
          "comments" : [],
          "id" : "blk_a",
          "kind" : "paragraph",
          "suggestions" : [],
          "text" : ""
        })"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("image" : "a.png",
          "kind" : "paragraph",
          "shape" : "square",)"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("layout"), std::string::npos);
    EXPECT_EQ(text.find("showTitle"), std::string::npos);
    EXPECT_EQ(text.find("wordTarget"), std::string::npos);
}

TEST(ProjectFile, refusesRecordsWithoutTheirIdentifier)
{
    // A null identifier counts as a missing one. The identifier must be there for projects,
    // sections, blocks, comments, suggestions and entries, and a relation must also name its
    // target.
    const std::pair<const char*, std::string> cases[] = {
        {"project without id", R"({"title":"x"})"},
        {"project id null", R"({"id":null})"},
        {"section", R"({"id":"prj_a","sections":[{"title":"x"}]})"},
        {"block", withBlock(R"({"text":"x"})")},
        {"comment", withBlock(R"({"id":"blk_a","comments":[{"text":"x"}]})")},
        {"suggestion", withBlock(R"({"id":"blk_a","suggestions":[{"status":"pending"}]})")},
        {"entry", R"({"id":"prj_a","entries":[{"name":"x"}]})"},
        {"relation target", R"({"id":"prj_a","entries":[{"id":"ent_a","relations":[{"id":"rel_a"}]}]})"},
    };
    // The path in front differs from case to case, so the test looks for the end of the message
    // alone.
    for (const auto& [name, json] : cases)
        EXPECT_NE(failure(json).find("A value is required."), std::string::npos) << name;
}

TEST(ProjectFile, failsOnAWrongTypeOrUnknownValueNamingItsPath)
{
    // A message starts with the path from the project down to the bad value, with list positions
    // counted from 0. An error in the outermost value has no path, as the last case shows. A
    // fraction is refused and not rounded, and "2025-02-30" has the right form but is no real day.
    const std::pair<std::string, std::string> cases[] = {
        {withBlock(R"({"id":"blk_a","kind":"pictur"})"),
            R"(sections[0].blocks[0].kind: Unknown value "pictur".)"},
        {withBlock(R"({"id":"blk_a","text":12})"),
            "sections[0].blocks[0].text: Expected a string, found a number."},
        {withBlock(R"({"id":"blk_a","suggestions":[{"id":"sug_a","status":"maybe"}]})"),
            R"(sections[0].blocks[0].suggestions[0].status: Unknown value "maybe".)"},
        {R"({"id":"prj_a","kind":"poem"})", R"(kind: Unknown value "poem".)"},
        {R"({"id":"prj_a","sections":{}})", "sections: Expected a list, found an object."},
        {R"({"id":"prj_a","wordTarget":1.5})",
            "wordTarget: Expected a whole number, found a fraction or a number too large."},
        {R"({"id":"prj_a","wordTarget":"many"})", "wordTarget: Expected a whole number, found a string."},
        {R"({"id":"prj_a","artDirection":[]})", "artDirection: Expected an object, found a list."},
        {R"({"id":"prj_a","sections":[{"id":"sec_a","showTitle":"yes"}]})",
            "sections[0].showTitle: Expected a boolean, found a string."},
        {R"({"id":"prj_a","entries":[{"id":"ent_a","attributes":[{"id":7}]}]})",
            "entries[0].attributes[0].id: Expected a string, found a number."},
        {R"({"id":"prj_a","deadline":"2025-02-30"})", "deadline: Not a YYYY-MM-DD date: 2025-02-30"},
        {R"({"id":"prj_a","progress":[{"day":"2025-03-01","startWords":1}]})",
            "progress[0].endWords: A value is required."},
        {R"({"id":"prj_a","page":{"margins":{"top":1,"bottom":1,"inside":1}}})",
            "page.margins.outside: A value is required."},
        {R"({"id":"prj_a","page":{"facingPages":1}})",
            "page.facingPages: Expected a boolean, found a number."},
        {"[]", "Expected an object, found a list."},
    };
    for (const auto& [json, message] : cases)
        EXPECT_EQ(failure(json), message) << json;
}

TEST(ProjectFile, reportsTextThatIsNotJSON)
{
    // Searching backwards from position 0 tests whether the message starts with this text; what
    // follows is the parser's own wording and is left open.
    EXPECT_EQ(failure(R"({"id":"prj_a",)").rfind("The project file is not valid JSON: ", 0), 0u);
}

TEST(ProjectFile, readsThreeUnreadableValuesAsAbsent)
{
    // An unreadable shape does not make the project unreadable, unlike the wrong values in the
    // test above. Case matters, so "Square" is unknown as well.
    for (const auto* shape : {R"("hexagon")", "12", "null", R"("Square")"}) {
        const auto project = read(withBlock(R"({"id":"blk_a","shape":)" + std::string(shape) + "}"));
        EXPECT_FALSE(project.sections[0].blocks[0].shape) << shape;
    }
    for (const auto* art : {R"({"shape":"hexagon"})", R"({"shape":null})", R"({"shape":3})", "{}"}) {
        const auto project = read(R"({"id":"prj_a","artDirection":)" + std::string(art) + "}");
        // The art direction's shape is not optional, so an unreadable one becomes landscape where
        // a block's shape would be absent.
        EXPECT_EQ(project.artDirection.shape, PictureShape::landscape) << art;
    }
    // A layout has to be an object; a text, a list or a number is read as no layout.
    for (const auto* layout : {R"("flow")", "[]", "7"}) {
        const auto project
            = read(R"({"id":"prj_a","sections":[{"id":"sec_a","layout":)" + std::string(layout) + "}]}");
        EXPECT_FALSE(project.sections[0].layout) << layout;
    }
}

TEST(ProjectFile, readsNullAsTheDefault)
{
    // Null stands for a missing key in lists of records too: the suggestion stays and its status
    // becomes pending.
    const auto project = read(withBlock(
        R"({"id":"blk_a","kind":null,"text":null,"suggestions":[{"id":"sug_a","status":null,"createdAt":null}]})"));
    const auto& block = project.sections[0].blocks[0];
    EXPECT_EQ(block.kind, BlockKind::paragraph);
    EXPECT_EQ(block.text, "");
    EXPECT_EQ(block.suggestions[0].status, SuggestionStatus::pending);
    EXPECT_EQ(read(R"({"id":"prj_a","language":null})").language, "en");
}

TEST(ProjectFile, givesNestedEntryRecordsWithoutIdentifierAFreshOne)
{
    const auto json = R"({"id":"prj_a","entries":[{"id":"ent_a","attributes":[{"key":"Age"}],
            "beats":[{"text":"x"}],"images":[{"file":"a.png"}],"relations":[{"targetID":"ent_b"}]}]})";
    // The same text is read twice to show that the new identifiers do not come from the content:
    // the two projects get different ones.
    const auto first = read(json), second = read(json);
    const auto& entry = first.entries[0];
    // The eight signs after the prefix leave out i, l, o, 0 and 1, which are easily mistaken for
    // one another.
    const std::regex pattern("^(atr|bt|img|rel)_[a-hjkmnp-z2-9]{8}$");
    for (const auto& id :
        {entry.attributes[0].id, entry.beats[0].id, entry.images[0].id, entry.relations[0].id})
        EXPECT_TRUE(std::regex_match(id, pattern)) << id;
    EXPECT_EQ(entry.attributes[0].id.substr(0, 4), "atr_");
    EXPECT_NE(entry.attributes[0].id, second.entries[0].attributes[0].id);
    // An entry itself must bring its identifier, as tested above, but its kind may be missing and
    // is then a note.
    EXPECT_EQ(read(R"({"id":"prj_a","entries":[{"id":"ent_a"}]})").entries[0].kind, EntryKind::note);
}

TEST(ProjectFile, keepsWhatNothingChecksAsItWasRead)
{
    // The empty identifier, the links to entries and sections that do not exist, the repeated
    // attribute key and the repeated section identifier are all kept. The reader checks that
    // values are present and of the right type, not that they make sense together, so nothing of
    // the user's is dropped.
    const auto project
        = read(R"({"id":"","entries":[{"id":"ent_a","relations":[{"id":"rel_a","targetID":"ent_gone"}],
            "beats":[{"id":"bt_a","text":"x","sectionID":"sec_gone"}],
            "attributes":[{"id":"atr_a","key":"Age","value":"1"},{"id":"atr_b","key":"Age","value":"2"}]}],
            "sections":[{"id":"sec_a"},{"id":"sec_a","entryIDs":["ent_gone"]}]})");
    const auto again = ProjectFile::read(ProjectFile::write(project));
    EXPECT_EQ(again, project);
    EXPECT_EQ(again.entries[0].relations[0].targetID, "ent_gone");
    EXPECT_EQ(again.entries[0].beats[0].sectionID, "sec_gone");
    EXPECT_EQ(again.entries[0].attributes.size(), 2u);
    EXPECT_EQ(again.sections.size(), 2u);
}

// A suggestion read back shares its block's text only when it holds the very same bytes: one
// written against other text, or against the same words composed otherwise, keeps its own, and
// the file is written back byte for byte.
TEST(ProjectFile, sharesASuggestionsOriginalWithItsBlocksTextOnlyForTheSameBytes)
{
    const struct {
        const char* name;
        std::string original;
        bool shared;
    } cases[] = {
        {"the block's text", "Caf\u00e9 at dawn.", true},
        {"older text", "Cafe at noon.", false},
        {"the text decomposed", "Cafe\u0301 at dawn.", false},
    };
    for (const auto& c : cases) {
        const auto file = ProjectFile::write(read(withBlock(R"({"id":"blk_a","text":"Caf\u00e9 at dawn.",
            "suggestions":[{"id":"sug_a","originalText":")" + c.original + R"(","proposedText":"Tea."}]})")));
        const auto project = read(file);
        const auto& block = project.sections[0].blocks[0];
        // Sharing is decided by bytes, so the decomposed spelling keeps its own text; shared, it
        // would be written back composed and the file would change.
        EXPECT_EQ(block.suggestions[0].originalText.sharesStorageWith(block.text), c.shared) << c.name;
        EXPECT_EQ(ProjectFile::write(project), file) << c.name;
        // Staleness is judged by looser rules than sharing: the decomposed spelling is not stale
        // although its bytes differ. Of the three, just "Cafe at noon." starts with "Cafe at",
        // because in the decomposed one an accent follows the e.
        EXPECT_EQ(block.isStale(block.suggestions[0]), c.original.starts_with("Cafe at")) << c.name;
    }
}

TEST(ProjectFile, dropsKeysNoRecordKnows)
{
    // Keys are compared with their case, so "Text" is as unknown as "fontSize" and does not fill
    // the block's text.
    const auto project = read(withBlock(R"({"id":"blk_a","fontSize":12,"Text":"case matters"})"));
    const auto text = ProjectFile::write(project);
    EXPECT_EQ(text.find("fontSize"), std::string::npos);
    EXPECT_EQ(text.find("case matters"), std::string::npos);
}

TEST(ProjectFile, keepsTheFormatVersionOfANewerFileAndSaysItIsNewer)
{
    // A newer file is not refused, and its version is written back as 3 instead of being lowered
    // to ours.
    const auto newer = read(R"({"id":"prj_a","formatVersion":3})");
    EXPECT_EQ(newer.formatVersion, 3);
    EXPECT_TRUE(newer.isNewerFormat());
    EXPECT_NE(ProjectFile::write(newer).find(R"("formatVersion" : 3)"), std::string::npos);
    EXPECT_FALSE(read(R"({"id":"prj_a"})").isNewerFormat());
    EXPECT_FALSE(Project {}.isNewerFormat());
}

TEST(ProjectFile, readsDatesWithAndWithoutFractionAndRefusesOthers)
{
    // The date goes in as given, so the callers bring their own quotation marks; that lets the
    // last case pass a bare number.
    const auto comment = [](std::string_view date) {
        return withBlock(
            R"({"id":"blk_a","comments":[{"id":"cmt_a","createdAt":)" + std::string(date) + "}]}");
    };
    EXPECT_EQ(read(comment(R"("1970-01-01T00:00:01.500Z")")).sections[0].blocks[0].comments[0].createdAt,
        instantFromSeconds(1.5));
    EXPECT_EQ(read(comment(R"("2025-03-09T10:00:00Z")")).sections[0].blocks[0].comments[0].createdAt,
        instantFromSeconds(1741514400));
    // A day without a time is no instant, so it is refused and not taken as midnight.
    EXPECT_EQ(failure(comment(R"("2025-03-09")")),
        "sections[0].blocks[0].comments[0].createdAt: Not an ISO 8601 date: 2025-03-09");
    EXPECT_EQ(failure(comment("1741514400")),
        "sections[0].blocks[0].comments[0].createdAt: Expected a string, found a number.");
}

// Whatever is read can be written: every date field of every record, at the first and the last
// millisecond the file can hold, with fractions of one to nine digits, is held to the millisecond
// cut towards the past, written, and read back the same.
TEST(ProjectFile, writesEveryDateItReads)
{
    // The same date goes into all four places that hold an instant: the project's two, a comment's
    // and a suggestion's.
    const auto withDate = [](const std::string& date) {
        return R"({"id":"prj_a","createdAt":)" + date + R"(,"updatedAt":)" + date
            + R"(,"sections":[{"id":"sec_a","blocks":[{"id":"blk_a","comments":[{"id":"cmt_a","createdAt":)"
            + date + R"(}],"suggestions":[{"id":"sug_a","createdAt":)" + date + "}]}]}]}";
    };
    const auto dates = [](const Project& project) {
        const auto& block = project.sections[0].blocks[0];
        return std::vector {project.createdAt, project.updatedAt, block.comments[0].createdAt,
            block.suggestions[0].createdAt};
    };
    for (int digits = 1; digits <= 9; ++digits) {
        for (const char digit : {'0', '5', '9'}) {
            const std::string fraction(static_cast<std::size_t>(digits), digit);
            // Brings the fraction to three digits by padding or cutting: "5" becomes "500", and
            // nine nines become "999".
            const std::string millisecond = (fraction + "00").substr(0, 3);
            // The first moment lies before 1970, where times are negative and cutting towards zero
            // would move them later. In the second pair the digits follow ".999", so rounding up
            // would reach the year 10000, which the file cannot hold.
            for (const auto& [second, written] :
                {std::pair {"0000-01-01T00:00:00." + fraction + "Z", "0000-01-01T00:00:00." + millisecond + "Z"},
                    std::pair {"9999-12-31T23:59:59.999" + fraction + "Z", std::string("9999-12-31T23:59:59.999Z")},
                    std::pair {"9999-12-31T23:59:59." + fraction + "Z", "9999-12-31T23:59:59." + millisecond + "Z"}}) {
                const auto project = read(withDate('"' + second + '"'));
                const auto file = ProjectFile::write(project);
                // Both sides are written by the same code, so equal files mean that the longer
                // fraction was held as exactly the shortened time.
                EXPECT_EQ(file, ProjectFile::write(read(withDate('"' + written + '"')))) << second;
                // The time is already cut when it is read, not first when it is written; otherwise
                // the project in memory would differ from its own file.
                EXPECT_EQ(dates(ProjectFile::read(file)), dates(project)) << second;
            }
        }
    }
}

// Recursion over the tree follows the file's nesting, so hostile nesting is refused outright.
TEST(ProjectFile, refusesSectionsNestedDeeperThanSixtyFourLevels)
{
    // Builds a chain in which each section is the only child of the one before, so depth is both
    // the number of sections and the number of levels.
    const auto nested = [](int depth) {
        std::string json = R"({"id":"prj_a","sections":[)";
        for (int i = 0; i < depth; ++i)
            json += R"({"id":"sec_a","children":[)";
        for (int i = 0; i < depth; ++i)
            json += "]}";
        return json + "]}";
    };
    // Exactly 64 levels are still read; one more is refused.
    const auto deepest = read(nested(64));
    EXPECT_EQ(deepest.sections.size(), 1u);
    EXPECT_NE(failure(nested(65)).find("Sections are nested deeper than 64 levels."), std::string::npos);

    // Wrapping the deepest readable project in one more section gives 65 levels. The writer has to
    // refuse that, since the reader would not take the file back.
    Project tooDeep = deepest;
    Section wrapper {.id = "sec_b"};
    wrapper.children = tooDeep.sections;
    tooDeep.sections = {wrapper};
    EXPECT_THROW(ProjectFile::write(tooDeep), JSONRecordError);
}

TEST(ProjectFile, refusesToWriteWhatItCouldNotReadBack)
{
    // JSON has no way to write a number that is not a number.
    Project notANumber {
        .id = "prj_a", .page = PageSetup {.bleedMM = std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_THROW(ProjectFile::write(notANumber), JSONRecordError);
    // 1e12 seconds are more than 31,000 years after 1970, well past the last year that four digits
    // can hold.
    Project farFuture {.id = "prj_a", .updatedAt = instantFromSeconds(1e12)};
    EXPECT_THROW(ProjectFile::write(farFuture), JSONRecordError);

    // Whole numbers a double cannot hold exactly, and days outside the text form, would be written
    // and then refused by the reader, losing the whole project.
    constexpr std::int64_t tooLarge = 10'000'000'000'000'000;
    const auto withSection = [](Section section) { return Project {.id = "prj_a", .sections = {section}}; };
    // The whole numbers are tried in the project, a section and a day's record, as each is written
    // in its own place and one left unguarded would be enough to spoil a file. The bad days are
    // one past the year 9999, one before the year 0 and one that no calendar has.
    const std::vector<std::pair<std::string, Project>> unwritable {
        {"word target", Project {.id = "prj_a", .wordTarget = tooLarge}},
        {"negative word target", Project {.id = "prj_a", .wordTarget = -tooLarge}},
        {"format version",
            [] {
                Project project {.id = "prj_a"};
                project.formatVersion = std::numeric_limits<std::int64_t>::max();
                return project;
            }()},
        {"section word target", withSection(Section {.id = "sec_a", .wordTarget = tooLarge})},
        {"day's words", Project {.id = "prj_a", .progress = {{{2025, 3, 9}, 0, tooLarge}}}},
        {"deadline after 9999", Project {.id = "prj_a", .deadline = CalendarDay {10000, 1, 1}}},
        {"deadline that does not exist", Project {.id = "prj_a", .deadline = CalendarDay {2025, 2, 30}}},
        {"day before year 0", Project {.id = "prj_a", .progress = {{{-1, 1, 1}, 0, 0}}}},
    };
    for (const auto& [what, project] : unwritable)
        EXPECT_THROW(ProjectFile::write(project), JSONRecordError) << what;

    // Just below 2 to the power of 53, which is 9,007,199,254,740,992; beyond that, neighbouring
    // whole numbers can no longer be told apart as doubles. Together with the last day of 9999 it
    // shows that the refusals above do not take in values that still fit.
    constexpr std::int64_t largestExact = 8'999'999'999'999'999;
    const Project largest {.id = "prj_a", .wordTarget = largestExact, .deadline = CalendarDay {9999, 12, 31}};
    EXPECT_EQ(read(ProjectFile::write(largest)), largest);
}

} // namespace
} // namespace vellory

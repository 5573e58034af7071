/*
 * Exercises export options from their defaults through saving and loading to the presets and the
 * page setup made from them. The fixture gives each test its own defaults file, and records are
 * either saved through the options or written as raw JSON to imitate odd input. Tests that depend
 * on the paper size set the locale first, since the default follows it. The remaining tests need
 * no storage and check presets, enumerations and conversions directly.
 */
#include "export/ExportOptions.h"
#include "export/ExportPageSetup.h"
#include "platform/UserDefaults.h"
#include "support/EnvironmentOverride.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vellory {
namespace {

// newlocale returns null for a locale that the system does not have, which tells callers whether a
// check that depends on it makes sense.
bool isLocaleInstalled(const char* name)
{
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, name, nullptr);
    if (locale == nullptr)
        return false;
    freelocale(locale);
    return true;
}

// Sets LC_ALL for one test and puts the old value back.
struct ScopedLocale {
    explicit ScopedLocale(const char* name) { environment.set("LC_ALL", name); }
    vellory::testing::EnvironmentOverride environment;
};

class ExportOptionsTest : public ::testing::Test {
protected:
    // The store needs the path of the temporary folder, so it is held as an optional and filled in
    // here.
    void SetUp() override { defaults_.emplace(folder_ / "app.vellory.Vellory.json"); }

    // Stores a saved record as the application would find it.
    void saveRaw(std::string_view json)
    {
        // Going past save() lets a test store shapes that save() would not write, such as a font
        // size held as text.
        defaults_->set(ExportOptions::userDefaultsKey(projectID), JSONValue::parse(json));
    }
    ExportOptions load(ProjectKind kind = ProjectKind::novel)
    {
        return ExportOptions::load(projectID, kind, *defaults_);
    }

    static constexpr std::string_view projectID = "prj_options1";
    TemporaryFolder folder_;
    std::optional<UserDefaults> defaults_;
};

TEST_F(ExportOptionsTest, aNovelWithoutSavedOptionsGetsTheDefaultsWithTheLocalePaper)
{
    // The fields are spelled out instead of relying on a default-constructed value, so a changed
    // default makes this test fail. Only the page size is left for the locale to decide below.
    ExportOptions expected;
    expected.format = ExportFormat::markdown;
    expected.sectionID = std::nullopt;
    expected.titlePage = true;
    expected.includeSynopses = false;
    expected.includeIllustrations = true;
    expected.includeNotes = false;
    expected.marginMM = 25;
    expected.font = ExportFont::timesNewRoman;
    expected.headingFont = std::nullopt;
    expected.fontSize = 12;
    expected.lineSpacing = ExportLineSpacing::standard;
    expected.paragraphStyle = ExportParagraphStyle::spaced;
    expected.justified = false;
    expected.pageNumbers = true;
    expected.runningHeader = false;
    expected.pageBreaks = true;
    expected.printAs = PrintAs::pages;
    expected.sheets = SheetOptions {};

    // Without this locale the letter size cannot be expected, so that half is skipped. The block
    // also ends the override before the German one starts.
    if (isLocaleInstalled("en_US.UTF-8")) {
        const ScopedLocale us("en_US.UTF-8");
        expected.pageSize = PageSize::letter;
        EXPECT_EQ(load(), expected);
    }
    const ScopedLocale german("de_DE.UTF-8");
    expected.pageSize = PageSize::a4;
    EXPECT_EQ(load(), expected);
    EXPECT_EQ(load().matchingPreset(), ExportPreset::standard);
}

TEST_F(ExportOptionsTest, aChildrensBookStartsInLargePrintUntilItsOptionsAreSaved)
{
    const ExportOptions options = load(ProjectKind::childrensBook);
    EXPECT_EQ(options.font, ExportFont::georgia);
    EXPECT_EQ(options.fontSize, 18);
    EXPECT_EQ(options.lineSpacing, ExportLineSpacing::oneAndHalf);
    EXPECT_EQ(options.paragraphStyle, ExportParagraphStyle::spaced);
    EXPECT_FALSE(options.justified);
    EXPECT_EQ(options.marginMM, 25);
    EXPECT_EQ(options.matchingPreset(), ExportPreset::largePrint);

    // The project kind matters only while nothing is saved: once the standard look is stored,
    // loading gives that back and not large print.
    ExportOptions standard = options;
    standard.apply(ExportPreset::standard);
    standard.save(projectID, *defaults_);
    EXPECT_EQ(load(ProjectKind::childrensBook), standard);
    // What was saved is what the file holds, read afresh.
    EXPECT_EQ(ExportOptions::load(projectID, ProjectKind::childrensBook, UserDefaults(defaults_->path())),
        standard);
}

TEST_F(ExportOptionsTest, everyFieldSurvivesSavingAndLoading)
{
    // The top-level values differ from the defaults that a novel gets, so a field lost in saving
    // or loading would come back as its default and break the comparison. The margin of 17.5 also
    // shows that fractions are kept.
    ExportOptions options;
    options.format = ExportFormat::pdf;
    options.sectionID = "sec_chapter01";
    options.titlePage = false;
    options.includeSynopses = true;
    options.includeIllustrations = false;
    options.includeNotes = true;
    options.pageSize = PageSize::a5;
    options.marginMM = 17.5;
    options.font = ExportFont::avenirNext;
    options.headingFont = ExportFont::courierNew;
    options.fontSize = 14;
    options.lineSpacing = ExportLineSpacing::compact;
    options.paragraphStyle = ExportParagraphStyle::indented;
    options.justified = true;
    options.pageNumbers = false;
    options.runningHeader = true;
    options.pageBreaks = false;
    options.printAs = PrintAs::sheets;
    options.sheets.creep = false;
    options.sheets.sheetsPerSignature = 4;
    options.save(projectID, *defaults_);
    EXPECT_EQ(load(), options);
}

TEST_F(ExportOptionsTest, theSavedFormLeavesOutWhatIsNone)
{
    const JSONValue json = ExportOptions {}.json();
    const auto* object = json.objectValue();
    ASSERT_NE(object, nullptr);
    // The options have 19 fields, and the section and the heading font are none here, which leaves
    // 17 keys. A new field that is always written changes this count.
    EXPECT_EQ(object->size(), 17u);
    EXPECT_EQ(json.find("sectionID"), nullptr);
    EXPECT_EQ(json.find("headingFont"), nullptr);
    EXPECT_EQ(*json.find("format"), JSONValue("markdown"));
    EXPECT_EQ(*json.find("font"), JSONValue("times_new_roman"));
    EXPECT_EQ(*json.find("lineSpacing"), JSONValue("standard"));
    EXPECT_EQ(*json.find("fontSize"), JSONValue(12));
    EXPECT_EQ(*json.find("printAs"), JSONValue("pages"));
    EXPECT_NE(json.find("sheets")->objectValue(), nullptr);
}

TEST_F(ExportOptionsTest, savedRecordsAreReadLeniently)
{
    // Records that name no page size take it from the locale, so it is fixed for the whole test.
    const ScopedLocale german("de_DE.UTF-8");
    const std::string manuscriptLook = R"("font":"times_new_roman","fontSize":12,"lineSpacing":"double",)"
                                       R"("paragraphStyle":"indented","justified":false,"marginMM":25,)"
                                       R"("pageNumbers":true,"pageBreaks":true)";
    ExportOptions manuscript;
    manuscript.apply(ExportPreset::manuscript);
    // An absent running header and a null one are read differently. When the key is absent and the
    // rest matches the manuscript look, the header is taken as on; an explicit null means off.
    // With an empty object it is off as well.
    ExportOptions manuscriptWithoutHeader = manuscript;
    manuscriptWithoutHeader.runningHeader = false;
    // An unknown font falls back alone: the size 16 and the HTML format stored beside it are kept.
    ExportOptions fontNamingNoFont;
    fontNamingNoFont.fontSize = 16;
    fontNamingNoFont.format = ExportFormat::html;
    ExportOptions nulls;
    nulls.headingFont = std::nullopt;

    const struct {
        const char* what;
        std::string json;
        ExportOptions expected;
    } cases[] = {
        {"an empty object: every default, no running header", "{}", ExportOptions {}},
        {"the manuscript look saved before the running header existed", "{" + manuscriptLook + "}",
            manuscript},
        {"the same with the running header null", "{" + manuscriptLook + R"(,"runningHeader":null})",
            manuscriptWithoutHeader},
        {"a font naming no font", R"({"font":"comic_sans","fontSize":16,"format":"html"})", fontNamingNoFont},
        {"enumerations of the wrong type fall back",
            R"({"format":7,"pageSize":true,"headingFont":"wingdings","lineSpacing":null,"printAs":[],)"
            R"("sheets":"none","paragraphStyle":{}})",
            ExportOptions {}},
        {"unknown keys are ignored", R"({"colour":"blue","version":3})", ExportOptions {}},
    };
    for (const auto& c : cases) {
        // Each pass overwrites the record under the same key, so nothing carries over from the
        // case before.
        saveRaw(c.json);
        EXPECT_EQ(load(), c.expected) << c.what;
    }
}

TEST_F(ExportOptionsTest, aRecordWithAWrongTypeGivesTheKindsDefaults)
{
    // Unlike an enumeration, a number, boolean or string of the wrong type discards the whole
    // record. A size of 12.5 is refused because font sizes are whole numbers, and 1 does not pass
    // for true. The children's book is used because its defaults differ from the plain ones, 18
    // points against 12, which shows that the project kind decides the fallback.
    for (const char* json :
        {R"({"fontSize":"12"})", R"({"fontSize":12.5})", R"({"titlePage":"yes"})", R"({"marginMM":"25"})",
            R"({"sectionID":42})", R"({"runningHeader":1})", R"("not an object")", R"([])"}) {
        saveRaw(json);
        EXPECT_EQ(load(ProjectKind::childrensBook), ExportOptions::defaults(ProjectKind::childrensBook))
            << json;
    }
}

TEST(ExportPresetTest, presetsSetTheLookAndLeaveContentAndPrintForm)
{
    ExportOptions options;
    options.format = ExportFormat::pdf;
    options.includeNotes = true;
    options.printAs = PrintAs::sheets;
    options.sheets.binding = BindingStyle::booklet;
    options.headingFont = ExportFont::arial;
    options.pageNumbers = false;
    // The copy is taken before any preset is applied, so later checks can tell what a preset left
    // alone.
    const ExportOptions before = options;

    options.apply(ExportPreset::largePrint);
    EXPECT_EQ(options.printAs, PrintAs::sheets);
    EXPECT_EQ(options.sheets, before.sheets);
    EXPECT_EQ(options.format, ExportFormat::pdf);
    EXPECT_TRUE(options.includeNotes);
    // The heading font and the page numbers belong to the look, so applying a preset resets them,
    // whereas the format, the notes and the print form set above stay.
    EXPECT_EQ(options.headingFont, std::nullopt);
    EXPECT_TRUE(options.pageNumbers);
    EXPECT_EQ(options.font, ExportFont::georgia);
    // Large print leaves the paper alone, while the paperback preset further down sets its own,
    // A5.
    EXPECT_EQ(options.pageSize, before.pageSize);

    options.apply(ExportPreset::manuscript);
    EXPECT_TRUE(options.runningHeader);
    EXPECT_EQ(options.lineSpacing, ExportLineSpacing::double_);
    options.apply(ExportPreset::paperback);
    // The manuscript preset has just turned the header on, so the paperback must turn it off
    // itself and not leave the earlier value.
    EXPECT_FALSE(options.runningHeader);
    EXPECT_EQ(options.pageSize, PageSize::a5);
    EXPECT_EQ(options.marginMM, 18);
    EXPECT_TRUE(options.justified);
}

TEST(ExportPresetTest, matchingPresetNamesTheFirstPresetThatChangesNothing)
{
    ExportOptions options;
    // Starting from letter shows that the preset replaces the page size; changing it afterwards to
    // A4 is then enough to break the match.
    options.pageSize = PageSize::letter;
    options.apply(ExportPreset::paperback);
    EXPECT_EQ(options.matchingPreset(), ExportPreset::paperback);
    options.pageSize = PageSize::a4;
    EXPECT_EQ(options.matchingPreset(), std::nullopt);

    for (const ExportPreset preset : allCases<ExportPreset>()) {
        // Each preset must find itself, so no earlier one in the list may describe the same look.
        // A heading font then breaks the match for each of them, because applying a preset clears
        // it.
        ExportOptions withHeadingFont;
        withHeadingFont.apply(preset);
        EXPECT_EQ(withHeadingFont.matchingPreset(), preset) << rawValue(preset);
        withHeadingFont.headingFont = ExportFont::helveticaNeue;
        EXPECT_EQ(withHeadingFont.matchingPreset(), std::nullopt) << rawValue(preset);
    }
}

TEST(ExportPresetTest, aChildrensBookIsTheOnlyKindSuggestingAnotherPreset)
{
    for (const ProjectKind kind : allCases<ProjectKind>())
        EXPECT_EQ(suggestedPreset(kind),
            kind == ProjectKind::childrensBook ? ExportPreset::largePrint : ExportPreset::standard);
    EXPECT_EQ(summary(ExportPreset::paperback), "Palatino 11 on A5, indented and justified, 18 mm margins.");
    EXPECT_EQ(title(ExportPreset::manuscript), "Manuscript submission");
}

TEST(ExportEnumerationsTest, fontsLineSpacingsAndParagraphStylesReadBackFromTheirRawValues)
{
    for (const ExportFont font : allCases<ExportFont>()) {
        EXPECT_EQ(fromRawValue<ExportFont>(rawValue(font)), font);
        EXPECT_EQ(familyName(font), title(font));
    }
    // Adding or removing a font has to change this number.
    EXPECT_EQ(allCases<ExportFont>().size(), 10u);
    EXPECT_EQ(fromRawValue<ExportFont>("hoefler"), ExportFont::hoefler);
    EXPECT_EQ(title(ExportFont::hoefler), "Hoefler Text");
    // Family names of several words are quoted for CSS, single words such as Avenir are not, and a
    // generic family ends the list.
    EXPECT_EQ(cssStack(ExportFont::avenirNext), R"("Avenir Next", Avenir, "Segoe UI", sans-serif)");
    EXPECT_EQ(cssStack(ExportFont::arial), "Arial, Helvetica, sans-serif");
    // The display name is not a raw value; the stored form is "times_new_roman".
    EXPECT_EQ(fromRawValue<ExportFont>("Times New Roman"), std::nullopt);

    EXPECT_EQ(fromRawValue<ExportLineSpacing>("one_and_half"), ExportLineSpacing::oneAndHalf);
    EXPECT_EQ(multiple(ExportLineSpacing::compact), 1.15);
    EXPECT_EQ(title(ExportLineSpacing::double_), "Double");
    EXPECT_EQ(fromRawValue<ExportParagraphStyle>("indented"), ExportParagraphStyle::indented);
    EXPECT_EQ(title(ExportParagraphStyle::spaced), "Space between");
    EXPECT_EQ(fromRawValue<ExportPreset>("large_print"), ExportPreset::largePrint);
}

TEST(ExportPageSetupTest, pageSizesAndTrimsConvertBothWays)
{
    for (const PageSize size : allCases<PageSize>())
        EXPECT_EQ(pageSizeFromTrimSize(trimSizeFromPageSize(size)), size);
    EXPECT_EQ(trimSizeFromPageSize(PageSize::letter), TrimSize::letter);
    // Trims can be any size, so the way back to a page size may give nothing, as it does for 200 ×
    // 250.
    EXPECT_EQ(pageSizeFromTrimSize(TrimSize::custom(200, 250)), std::nullopt);

    ExportOptions options;
    options.pageSize = PageSize::a5;
    options.marginMM = 12.5;
    const PageSetup setup = pageSetupFromExportOptions(options);
    EXPECT_EQ(setup.trim, TrimSize::a5);
    // The options hold a single margin, which is used for the four sides alike.
    EXPECT_EQ(setup.margins, (Margins {12.5, 12.5, 12.5, 12.5}));
    // The options have no setting for facing pages, bleed, recto openings or paper thickness, so
    // these come out as fixed values.
    EXPECT_FALSE(setup.facingPages);
    EXPECT_EQ(setup.bleedMM, 0);
    EXPECT_FALSE(setup.chaptersOpenRecto);
    EXPECT_EQ(setup.paperThicknessMM, 0.1);
    EXPECT_TRUE(setup.layouts.empty());
}

} // namespace
} // namespace vellory

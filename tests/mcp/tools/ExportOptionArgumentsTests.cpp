/*
 * Checks how the arguments of an export call become export options plus a copy of the project
 * carrying the page to use. Values are settled in layers: the project's kind and own page give the
 * defaults, a passed preset replaces its part of them, and single arguments override the preset. A
 * section ID decides which project is exported. The other tests pin the refusals, among them how
 * an out-of-range number is written in its message. The sample projects come from the shared
 * fixture, and some tests first turn the ferry project into a novel on US Letter.
 */
#include "ToolsTestSupport.h"
#include "export/ExportPageSetup.h"
#include "mcp/tools/ExportOptionArguments.h"
#include "model/records/PageSetupRules.h"
#include "support/ProjectEdits.h"

namespace toolstest {
namespace {

// The export options and the page setup a call's arguments give.
class ExportOptionArguments : public ToolsTest {
protected:
    // Keeps the JSON in a member, so the object that ToolArguments was given outlives this call;
    // the next call replaces it. The format is passed separately and is not read from the
    // arguments.
    vellory::ExportOptionArguments::ExportRequest parse(
        const std::string& arguments, ExportFormat format = ExportFormat::pdf)
    {
        parsed = JSONValue::parse(arguments);
        return vellory::ExportOptionArguments::parse(
            registry->kit(), ToolArguments(*parsed.objectValue()), format);
    }

    // Returns the refusal's message. If nothing is thrown, the failure is recorded with the
    // arguments and an empty text is returned, so the remaining cases of a table still run.
    std::string refusal(const std::string& arguments, ExportFormat format = ExportFormat::pdf)
    {
        try {
            parse(arguments, format);
        } catch (const ToolError& error) {
            return error.message();
        }
        ADD_FAILURE() << arguments << " was not refused";
        return {};
    }

    // A novel whose own page has 30 mm margins on US Letter.
    void makeFerryANovelOnLetter()
    {
        editProject(*store, "prj_ferry222", std::nullopt, [](Project& project) {
            project.kind = ProjectKind::novel;
            project.page = PageSetup {.trim = TrimSize::letter, .margins = allMargins(30)};
        });
    }

    JSONValue parsed;
};

TEST_F(ExportOptionArguments, WithoutArgumentsANovelGetsTheStandardLookOnItsOwnPage)
{
    makeFerryANovelOnLetter();
    const auto [options, project] = parse(R"({"project_id": "prj_ferry222"})");
    ExportOptions expected;
    expected.format = ExportFormat::pdf;
    // Comparing with the applied preset covers every option but would follow any change to the
    // preset itself. The checks after it pin the values that matter by name.
    expected.apply(ExportPreset::standard);
    EXPECT_EQ(options, expected);
    EXPECT_TRUE(options.titlePage);
    EXPECT_TRUE(options.includeIllustrations);
    EXPECT_FALSE(options.includeSynopses || options.includeNotes);
    EXPECT_EQ(project.page, (PageSetup {.trim = TrimSize::letter, .margins = allMargins(30)}));
    // The store's project keeps no page of this export's.
    EXPECT_EQ(store->findProject("prj_ferry222")->page, project.page);
}

TEST_F(ExportOptionArguments, AChildrensBookGetsLargePrintAndKeepsItsMargins)
{
    // No preset is passed, so the look follows from the kind of project, while the four uneven
    // margins of its own page stay as they are.
    const auto [options, project] = parse(R"({"project_id": "prj_sampe2ab"})");
    EXPECT_EQ(options.font, ExportFont::georgia);
    EXPECT_EQ(options.fontSize, 18);
    EXPECT_EQ(options.lineSpacing, ExportLineSpacing::oneAndHalf);
    EXPECT_EQ(project.page->margins, (Margins {15, 20, 18, 12.5}));
}

TEST_F(ExportOptionArguments, APassedPresetSetsTheMarginsAndPaperbackTheTrim)
{
    makeFerryANovelOnLetter();
    struct Case {
        std::string arguments;
        TrimSize trim;
        double margin;
    };
    // The page starts as Letter with 30 mm margins. A preset replaces the margins, 25 for standard
    // and 18 for paperback, and paperback also sets the trim to A5. An explicit page_size or
    // margin_mm wins over both: paperback with letter gives Letter, still at 18. The 5 and 60 are
    // the ends of the allowed range and are accepted.
    const Case cases[] = {
        {R"({"preset": "standard"})", TrimSize::letter, 25},
        {R"({"preset": "paperback"})", TrimSize::a5, 18},
        {R"({"preset": "paperback", "page_size": "letter"})", TrimSize::letter, 18},
        {R"({"preset": "paperback", "margin_mm": 20})", TrimSize::a5, 20},
        {R"({"page_size": "a4", "margin_mm": 5})", TrimSize::a4, 5},
        {R"({"margin_mm": 60})", TrimSize::letter, 60},
    };
    for (const Case& c : cases) {
        std::string arguments = c.arguments;
        // Position 1 is just after the opening brace. The inserted text ends in a comma, so each
        // case needs at least one argument of its own.
        arguments.insert(1, R"("project_id": "prj_ferry222", )");
        const auto [options, project] = parse(arguments);
        EXPECT_EQ(project.page->trim, c.trim) << c.arguments;
        EXPECT_EQ(project.page->margins, allMargins(c.margin)) << c.arguments;
        // The margin is held twice, in the options and in the project's page, and the two have to
        // agree.
        EXPECT_EQ(options.marginMM, c.margin) << c.arguments;
    }
    const auto [paperback, project] = parse(R"({"project_id": "prj_ferry222", "preset": "paperback"})");
    EXPECT_EQ(paperback.font, ExportFont::palatino);
    EXPECT_EQ(paperback.fontSize, 11);
    EXPECT_EQ(paperback.paragraphStyle, ExportParagraphStyle::indented);
    EXPECT_TRUE(paperback.justified);
    EXPECT_EQ(paperback.pageSize, PageSize::a5);
}

TEST_F(ExportOptionArguments, TextArgumentsAdjustThePreset)
{
    // Each argument here is set on top of the manuscript preset; 28 is the largest font size
    // allowed.
    const auto [options, project] = parse(
        R"({"project_id": "prj_ferry222", "preset": "manuscript", "font": "charter", "heading_font": "arial",)"
        R"( "font_size": 28, "line_spacing": "single", "paragraph_style": "spaced", "justify": true,)"
        R"( "page_numbers": false, "running_header": false, "page_breaks": false, "include_notes": true,)"
        R"( "include_synopses": true, "include_illustrations": false, "title_page": false})");
    EXPECT_EQ(options.font, ExportFont::charter);
    EXPECT_EQ(options.headingFont, ExportFont::arial);
    EXPECT_EQ(options.fontSize, 28);
    EXPECT_EQ(options.lineSpacing, ExportLineSpacing::single);
    EXPECT_EQ(options.paragraphStyle, ExportParagraphStyle::spaced);
    EXPECT_TRUE(options.justified);
    EXPECT_FALSE(options.pageNumbers || options.runningHeader || options.pageBreaks || options.titlePage
        || options.includeIllustrations);
    EXPECT_TRUE(options.includeNotes && options.includeSynopses);
}

TEST_F(ExportOptionArguments, ASectionIsExportedFromItsOwnProjectWithoutATitlePage)
{
    // The two IDs disagree on purpose: the section belongs to the sample, so the sample is
    // exported and the ferry's ID has no effect.
    const auto [options, project] = parse(R"({"project_id": "prj_ferry222", "section_id": "sec_chap2aaa"})");
    EXPECT_EQ(project.id, "prj_sampe2ab");
    EXPECT_EQ(options.sectionID, "sec_chap2aaa");
    EXPECT_FALSE(options.titlePage);
    // No title page is only the default for a section; an explicit true brings it back. The
    // section ID alone is enough to find the project.
    EXPECT_TRUE(parse(R"({"section_id": "sec_chap2aaa", "title_page": true})").options.titlePage);
}

TEST_F(ExportOptionArguments, SheetOptionsOnlyWithSheetsOfAPDF)
{
    const auto [options, project] = parse(
        R"({"project_id": "prj_ferry222", "print_as": "sheets", "sheet_size": "a3", "binding": "booklet",)"
        R"( "sheets_per_signature": 8, "last_signature": "padded", "duplex": "fronts_then_backs", "creep": false,)"
        R"( "collation_marks": true, "instructions_page": false})");
    EXPECT_EQ(options.printAs, PrintAs::sheets);
    // The values go by position: the last three are creep off, collation marks on and instructions
    // page off, each as passed above.
    EXPECT_EQ(options.sheets,
        (SheetOptions {SheetSize::a3, BindingStyle::booklet, 8, LastSignature::padded,
            DuplexMode::frontsThenBacks, false, true, false}));
    // One sheet is the lower end of the range; the call above used the upper end, 8.
    EXPECT_EQ(parse(R"({"project_id": "prj_ferry222", "print_as": "sheets", "sheets_per_signature": 1})")
                  .options.sheets.sheetsPerSignature,
        1);
}

TEST_F(ExportOptionArguments, RefusalsInTheSystemsWords)
{
    // Numbers are tried one step outside each end. Where several sheet options are passed without
    // sheets, the message names all of them in a fixed order: instructions_page comes first in the
    // call but last in the message. An explicit print_as of pages is treated like none.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"font_size": 7})", "Argument 'font_size' must be between 8 and 28; got 7."},
        {R"({"font_size": 29})", "Argument 'font_size' must be between 8 and 28; got 29."},
        {R"({"margin_mm": 4})", "Argument 'margin_mm' must be between 5 and 60; got 4."},
        {R"({"margin_mm": 61})", "Argument 'margin_mm' must be between 5 and 60; got 61."},
        {R"({"print_as": "sheets", "sheets_per_signature": 0})",
            "Argument 'sheets_per_signature' must be between 1 and 8; got 0."},
        {R"({"print_as": "sheets", "sheets_per_signature": 9})",
            "Argument 'sheets_per_signature' must be between 1 and 8; got 9."},
        {R"({"duplex": "printer", "creep": true})", "duplex, creep apply to print_as sheets."},
        {R"({"print_as": "pages", "instructions_page": false, "sheet_size": "a4", "binding": "booklet"})",
            "sheet_size, binding, instructions_page apply to print_as sheets."},
        {R"({"section_id": "blk_para2aaa"})", "'blk_para2aaa' is not a section ID (they start with sec_)."},
        {R"({"project_id": "prj_gone2222"})",
            "No project with ID prj_gone2222. Call list_projects for valid IDs."},
    };
    for (const auto& [arguments, message] : cases)
        EXPECT_EQ(refusal(arguments), message) << arguments;
    // Stands apart from the table because it needs a format other than PDF.
    EXPECT_EQ(refusal(R"({"print_as": "sheets"})", ExportFormat::docx), "print_as sheets is for pdf only.");
}

TEST_F(ExportOptionArguments, ANumberOutOfRangeIsNeverWrittenAsIfInside)
{
    // Examples of the rounding: 60.25 becomes 60.3, which is still outside, so one decimal is
    // enough. 60.04 would become 60.0, a value inside, so it gets two decimals. 0.0449 would
    // become 0.0 and lose its last digit, so it is written as 0.04, and 0.00001 needs all five
    // decimals.
    const std::tuple<std::string, ClosedRange<double>, std::string> cases[] = {
        {"4", {5, 60}, "Argument 'n' must be between 5 and 60; got 4."},
        {"60.25", {5, 60}, "Argument 'n' must be between 5 and 60; got 60.3."},
        // Rounded to one decimal, these would read as values inside the range.
        {"60.04", {5, 60}, "Argument 'n' must be between 5 and 60; got 60.04."},
        {"4.96", {5, 60}, "Argument 'n' must be between 5 and 60; got 4.96."},
        {"60.0001", {5, 60}, "Argument 'n' must be between 5 and 60; got 60.0001."},
        // The bounds are written as they are; the value to one decimal while that stays outside and
        // keeps a digit, else with the fewest decimals that do.
        {"0.04", {0.05, 0.5}, "Argument 'n' must be between 0.05 and 0.5; got 0.04."},
        {"0.0449", {0.05, 0.5}, "Argument 'n' must be between 0.05 and 0.5; got 0.04."},
        {"0.00001", {0.05, 0.5}, "Argument 'n' must be between 0.05 and 0.5; got 0.00001."},
        {"-0.04", {0, 10}, "Argument 'n' must be between 0 and 10; got -0.04."},
        {"0", {1, 8}, "Argument 'n' must be between 1 and 8; got 0."},
        {"500.01", {50, 500}, "Argument 'n' must be between 50 and 500; got 500.01."},
        {"0.51", {0.05, 0.5}, "Argument 'n' must be between 0.05 and 0.5; got 0.51."},
        {"49.9", {50, 500}, "Argument 'n' must be between 50 and 500; got 49.9."},
        {"-1e300", {0, 10}, "Argument 'n' must be between 0 and 10; got -1e+300."},
    };
    for (const auto& [value, range, message] : cases) {
        const JSONValue arguments = JSONValue::parse(R"({"n": )" + value + "}");
        try {
            ToolArguments(*arguments.objectValue()).numberInRange("n", range);
            ADD_FAILURE() << value << " was accepted";
        } catch (const ToolError& error) {
            EXPECT_EQ(error.message(), message) << value;
        }
    }
    const JSONValue inside = JSONValue::parse(R"({"a": 0.05, "b": "7", "c": null})");
    const ToolArguments arguments(*inside.objectValue());
    // The lower bound itself is accepted.
    EXPECT_EQ(arguments.numberInRange("a", {0.05, 0.5}), 0.05);
    // A string or null gives no value and no error here; reporting a wrong type is the validator's
    // part.
    EXPECT_EQ(arguments.numberInRange("b", {0.05, 0.5}), std::nullopt);
    EXPECT_EQ(arguments.numberInRange("c", {0.05, 0.5}), std::nullopt);
}

} // namespace
} // namespace toolstest

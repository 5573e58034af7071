/*
 * Turns the arguments of an export call into a complete set of options plus a project copy
 * carrying the page to export on. The parameter list and the parser are two halves of one
 * contract: the first tells clients which keys exist, the second reads the same keys by name.
 * Values are laid down in layers, from defaults through a preset to single arguments, so later
 * steps win over earlier ones. Combinations that make no sense together are refused with
 * ToolError::invalidArguments before anything is exported.
 */
#include "mcp/tools/ExportOptionArguments.h"

#include "export/ExportPageSetup.h"
#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/PageArguments.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolKit.h"
#include "model/records/PageSetupRules.h"

namespace vellory {

namespace {

// The arguments that only printing on sheets takes, in the order a refusal names them.
constexpr std::string_view sheetKeys[] = {"sheet_size", "binding", "sheets_per_signature", "last_signature",
    "duplex", "creep", "collation_marks", "instructions_page"};

// Whole millimetres, with the same limits the margin_mm description gives to clients, so the two
// have to change together.
constexpr ClosedRange<std::int64_t> wholeMarginRange {5, 60};

// Leaves the field as it stands when the argument is absent, which is what lets defaults and
// preset values survive a call that does not mention them.
void setFlag(const ToolArguments& arguments, std::string_view key, bool& field)
{
    // The condition asks whether the argument was given, not whether it is true, so an explicit
    // false is written too: title_page false turns off the title page of a whole project.
    if (const auto flag = arguments.boolean(key))
        field = *flag;
}

// The enum type is deduced from the field, so the field's own type decides which words the
// argument may hold. Like setFlag, it changes nothing when the argument is absent.
template<HasRawValues E> void setChoice(const ToolArguments& arguments, std::string_view key, E& field)
{
    if (const auto chosen = arguments.choice<E>(key))
        field = *chosen;
}

} // namespace

// Builds the list afresh on each call, so a caller may move the entries into its own. The format
// is not among them, because parse takes it separately and each tool decides how to offer it. A
// new key needs an entry here and a read in parse; one that is only for sheets also belongs in
// sheetKeys, or it would pass unremarked when printing pages.
std::vector<Param> ExportOptionArguments::exportOptionParams()
{
    return {
        ArgumentRules::projectIDParam(),
        Param::optional("section_id", ParamType::string(),
            "Export only this section and its subsections. Default: the whole project."),
        Param::optional("title_page", ParamType::boolean(),
            "Start with the title and author. Default true for a whole project, false for one section."),
        Param::optional("include_synopses", ParamType::boolean(),
            "Put each section's synopsis under its heading. Default false."),
        Param::optional("include_illustrations", ParamType::boolean(),
            "Include illustration blocks: the picture where there is one, otherwise the brief as a marked "
            "placeholder. Default true."),
        Param::optional(
            "include_notes", ParamType::boolean(), "Include author notes, marked as such. Default false."),
        Param::optional("page_size", ParamType::enumeration(ParameterValues::pageSizeValues()),
            "pdf and docx: the page size for this export only. Default: the project's page (see get_project "
            "and "
            "set_page_setup)."),
        Param::optional("margin_mm", ParamType::integer(),
            "pdf and docx: one margin on every side for this export only, 5 to 60. Default: the project's "
            "page."),
        Param::optional("preset", ParamType::enumeration(ParameterValues::exportPresetValues()),
            "A starting look that the other text and page arguments then adjust. standard: Times New Roman "
            "12, "
            "spaced paragraphs. manuscript: double spaced with indented paragraphs, for submissions. "
            "paperback: "
            "Palatino 11 on A5, indented and justified, 18 mm margins. large_print: Georgia 18 at 1.5 "
            "spacing. "
            "Default: large_print for a children's book, otherwise standard. A preset you pass also sets "
            "this "
            "export's margins (25 mm, or 18 on A5 for paperback); without one, the project's page is used."),
        Param::optional(
            "font", ParamType::enumeration(ParameterValues::exportFontValues()), "Typeface of the text."),
        Param::optional("heading_font", ParamType::enumeration(ParameterValues::exportFontValues()),
            "Typeface of headings and the title. Default: the same as the text."),
        Param::optional(
            "font_size", ParamType::integer(), "Body text size in points, 8 to 28. Headings scale with it."),
        Param::optional("line_spacing", ParamType::enumeration(ParameterValues::lineSpacingValues()),
            "single, compact (1.15), standard (1.25), one_and_half or double."),
        Param::optional("paragraph_style",
            ParamType::enumeration(ParameterValues::valuePair("spaced", "indented")),
            "spaced: a gap between paragraphs. indented: no gap and a first-line indent, as books are set."),
        Param::optional("justify", ParamType::boolean(), "Set body text flush on both sides."),
        Param::optional("page_numbers", ParamType::boolean(),
            "Number the pages of a pdf or docx. Default true. With facing pages, numbers count every page "
            "from "
            "the title page and sit on the outside corner."),
        Param::optional("running_header", ParamType::boolean(),
            "pdf and docx: the author's surname, title and page number at the top of each page after the "
            "title "
            "page, as manuscript submissions want. The manuscript preset turns it on."),
        Param::optional("page_breaks", ParamType::boolean(),
            "Start chapters, stories, articles, pages and spreads on a new page. Default true."),
        Param::optional("print_as", ParamType::enumeration(ParameterValues::valuePair("pages", "sheets")),
            "pdf only. pages (default): one page per page. sheets: landscape sheets with two pages on each "
            "side, "
            "in the order that reads right once each signature (group of sheets) is folded as one and the "
            "signatures are stacked, ready to sew and glue. The options below apply to sheets."),
        Param::optional("sheet_size", ParamType::enumeration(ParameterValues::sheetSizeValues()),
            "Paper for sheets. Default: the smallest that holds two pages side by side (a4 for an A5 book)."),
        Param::optional("binding",
            ParamType::enumeration(ParameterValues::valuePair("signatures", "booklet")),
            "signatures (default): several sewn signatures. booklet: every page in one signature, up to 12 "
            "sheets."),
        Param::optional("sheets_per_signature", ParamType::integer(),
            "1 to 8. Default: 3 to 5, whichever leaves the fewest blank pages."),
        Param::optional("last_signature",
            ParamType::enumeration(ParameterValues::valuePair("smaller", "padded")),
            "smaller (default): the pages left over make a thinner last signature. padded: same size, blank "
            "pages at the end."),
        Param::optional("duplex", ParamType::enumeration(ParameterValues::duplexValues()),
            "printer (default): both sides, flipping on the short edge. printer_long_edge: both sides "
            "flipping on "
            "the long edge, as plain \"double-sided\" does in many print dialogs; the backs are drawn upside "
            "down "
            "so they come out right. fronts_then_backs: for a printer that prints one side."),
        Param::optional("creep", ParamType::boolean(),
            "Move inner sheets' pages towards the fold by the paper thickness. Default true."),
        Param::optional("collation_marks", ParamType::boolean(),
            "A black mark on each signature's fold that steps down the spine. Default: on with two or more "
            "signatures."),
        Param::optional("instructions_page", ParamType::boolean(),
            "A first page saying how to print and fold, not part of the book. Default true."),
    };
}

// Works in three stages: find the project, fill the options, then derive the page. The preset has
// to be applied before the single text arguments and the page setup comes last, because it depends
// on both the project and the preset.
ExportOptionArguments::ExportRequest ExportOptionArguments::parse(
    const ToolKit& kit, const ToolArguments& arguments, ExportFormat format)
{
    ExportOptions options;
    options.format = format;

    Project project;
    // A section leads to its own project, so on this path project_id is not consulted.
    if (const std::string* sectionID = arguments.string("section_id")) {
        project = kit.section(*sectionID).project;
        options.sectionID = *sectionID;
    } else {
        project = kit.project(arguments);
    }

    // Holds true only for a whole project. It is set before title_page is read, so the argument
    // can reverse it either way.
    options.titlePage = !options.sectionID;
    setFlag(arguments, "title_page", options.titlePage);
    setFlag(arguments, "include_synopses", options.includeSynopses);
    setFlag(arguments, "include_illustrations", options.includeIllustrations);
    setFlag(arguments, "include_notes", options.includeNotes);

    // Kept as an optional instead of folding in the default, because the page setup below must
    // tell a preset the caller chose from one implied by the kind of project.
    const std::optional<ExportPreset> passedPreset = arguments.choice<ExportPreset>("preset");
    // The preset fills in a whole look at once, so it must come before the arguments below. With
    // preset manuscript and line_spacing single, the text ends up single spaced; in the other
    // order the preset would win.
    options.apply(passedPreset.value_or(
        project.kind == ProjectKind::childrensBook ? ExportPreset::largePrint : ExportPreset::standard));

    setChoice(arguments, "font", options.font);
    if (const auto headingFont = arguments.choice<ExportFont>("heading_font"))
        options.headingFont = *headingFont;
    if (const auto size = arguments.integerInRange("font_size", ExportOptions::fontSizeRange))
        options.fontSize = *size;
    setChoice(arguments, "line_spacing", options.lineSpacing);
    setChoice(arguments, "paragraph_style", options.paragraphStyle);
    setFlag(arguments, "justify", options.justified);
    setFlag(arguments, "page_numbers", options.pageNumbers);
    setFlag(arguments, "running_header", options.runningHeader);
    setFlag(arguments, "page_breaks", options.pageBreaks);
    setChoice(arguments, "print_as", options.printAs);

    // Sheet arguments are refused here, not ignored, so a caller who forgot print_as learns of it.
    // A call with duplex and creep but no sheets gets "duplex, creep apply to print_as sheets."
    if (options.printAs == PrintAs::pages) {
        std::string given;
        // Goes through every key before refusing, so one message names all the misplaced
        // arguments.
        for (const std::string_view key : sheetKeys) {
            if (arguments.has(key))
                given += (given.empty() ? "" : ", ") + std::string(key);
        }
        if (!given.empty())
            throw ToolError::invalidArguments(given + " apply to print_as sheets.");
    } else {
        if (format != ExportFormat::pdf)
            throw ToolError::invalidArguments("print_as sheets is for pdf only.");
        // A reference, so the assignments below land in the options that are returned.
        SheetOptions& sheets = options.sheets;
        if (const auto size = arguments.choice<SheetSize>("sheet_size"))
            sheets.sheetSize = *size;
        setChoice(arguments, "binding", sheets.binding);
        if (const auto count
            = arguments.integerInRange("sheets_per_signature", SheetOptions::sheetsPerSignatureRange))
            sheets.sheetsPerSignature = *count;
        setChoice(arguments, "last_signature", sheets.lastSignature);
        setChoice(arguments, "duplex", sheets.duplex);
        setFlag(arguments, "creep", sheets.creep);
        if (const auto marks = arguments.boolean("collation_marks"))
            sheets.collationMarks = *marks;
        setFlag(arguments, "instructions_page", sheets.instructions);
    }

    // Starts from the project's own page, so this must be read before project.page is replaced at
    // the end.
    PageSetup page = PageArguments::effectivePageSetup(project);
    // Only a preset the caller passed may change the page. A children's book exported without one
    // gets the large_print text but keeps the margins and trim of its project.
    if (passedPreset) {
        page.margins = allMargins(options.marginMM);
        if (*passedPreset == ExportPreset::paperback)
            page.trim = TrimSize::a5;
    }
    // Follows the preset so that it wins over the paperback trim: paperback with page_size a4 is
    // set on A4, with the paperback margins. The size is recorded in the options and, as a trim,
    // in the page.
    if (const auto size = arguments.choice<PageSize>("page_size")) {
        options.pageSize = *size;
        page.trim = trimSizeFromPageSize(*size);
    }
    // The last word on margins. With preset paperback and margin_mm 12, the page keeps its A5 trim
    // but has 12 mm on every side, in both the options and the page.
    if (const auto margin = arguments.integerInRange("margin_mm", wholeMarginRange)) {
        options.marginMM = static_cast<double>(*margin);
        page.margins = allMargins(options.marginMM);
    }
    project.page = std::move(page);
    return {std::move(options), std::move(project)};
}

} // namespace vellory

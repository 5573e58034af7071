/*
 * Stores a book's page setup, and reports how a PDF export would fill its pages without writing
 * the file. For a change, the call's arguments are laid over the page now in effect, the result is
 * stored, a default layout follows if the call asks for one, and the project is read again for the
 * answer. For a plan, the arguments become an export request, Exporter computes the pages, and the
 * JSON helpers here and in PageRenderings render them.
 */
#include "mcp/tools/PageTools.h"

#include "export/EffectivePageSetup.h"
#include "export/ExportPageSetup.h"
#include "export/Exporter.h"
#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/ExportOptionArguments.h"
#include "mcp/tools/PageArguments.h"
#include "mcp/tools/PageRenderings.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "model/records/PageSetupRules.h"
#include "model/records/TrimSizeText.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"

#include <algorithm>

namespace vellory {

PageTools::PageTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

namespace {

using Object = JSONValue::Object;

// The page set_page_setup stores: the base with the call's trim, margins, bleed, paper and switches.
// Refusals come in the order of the arguments' checks, before anything is stored.
PageSetup pageFromArguments(const ToolArguments& arguments, PageSetup page)
{
    // Both sides are read before trim is looked at, because they decide between a custom size, a
    // named one and no change.
    const auto width = arguments.numberInRange("width_mm", PageSetupBounds::trimSide);
    const auto height = arguments.numberInRange("height_mm", PageSetupBounds::trimSide);
    const std::string* trim = arguments.string("trim");
    // Takes a missing side from the page's present trim, so it must run before page.trim is
    // replaced. On an A5 page, 148 by 210 mm, width_mm 160 alone gives 160 by 210.
    const auto custom = [&] {
        const Dimensions base = millimetres(page.trim);
        return TrimSize::custom(width.value_or(base.width), height.value_or(base.height));
    };
    // Tested first because custom is not a PageSize value: tools() adds that word to the list by
    // hand. With neither side given, the present size is kept in millimetres and becomes a custom
    // one.
    if (trim && *trim == "custom") {
        page.trim = custom();
    } else if (const auto named = arguments.choice<PageSize>("trim")) {
        // A named size already fixes both sides, so a width or height beside it is refused instead
        // of being dropped silently. trim is not null here, since named can only have come from
        // that argument.
        if (width || height)
            throw ToolError::invalidArguments(
                "width_mm and height_mm go with trim custom, not " + *trim + ".");
        page.trim = trimSizeFromPageSize(*named);
    } else if (width || height) {
        // A side without trim is enough to make the size custom. With none of the three arguments,
        // the trim stays as it is.
        page.trim = custom();
    }

    // Must come before the single sides, which then adjust it. margin_mm 15 with margin_inside_mm
    // 20 gives 20 inside and 15 on the other three; in the reverse order the 20 would be lost.
    if (const auto all = arguments.numberInRange("margin_mm", PageSetupBounds::margin))
        page.margins = allMargins(*all);
    // Pairs each argument with the Margins field it sets, through a pointer to member, so one loop
    // serves the four sides. A side that is not passed keeps its value.
    const std::pair<std::string_view, double Margins::*> sides[] = {
        {"margin_top_mm", &Margins::top},
        {"margin_bottom_mm", &Margins::bottom},
        {"margin_inside_mm", &Margins::inside},
        {"margin_outside_mm", &Margins::outside},
    };
    for (const auto& [key, side] : sides) {
        if (const auto margin = arguments.numberInRange(key, PageSetupBounds::margin))
            page.margins.*side = *margin;
    }
    if (const auto bleed = arguments.numberInRange("bleed_mm", PageSetupBounds::bleed))
        page.bleedMM = *bleed;
    if (const auto paper = arguments.numberInRange("paper_thickness_mm", PageSetupBounds::paperThickness))
        page.paperThicknessMM = *paper;
    // The test is for presence and not for the value, so passing false turns the switch off, while
    // leaving it out keeps the present setting.
    if (const auto facing = arguments.boolean("facing_pages"))
        page.facingPages = *facing;
    if (const auto recto = arguments.boolean("chapters_open_recto"))
        page.chaptersOpenRecto = *recto;
    return page;
}

} // namespace

std::vector<Tool> PageTools::tools() const
{
    std::vector<std::string> trims = ParameterValues::pageSizeValues();
    trims.push_back("custom");
    // The ranges in these texts are written by hand, while pageFromArguments checks against
    // PageSetupBounds. When a bound changes, its text has to change too.
    std::vector<Param> pageParams {
        ArgumentRules::projectIDParam(),
        Param::optional("trim", ParamType::enumeration(trims),
            "The finished page size. custom takes width_mm and height_mm."),
        Param::optional("width_mm", ParamType::number(),
            "Page width in millimetres, 50 to 500. Passing width_mm or height_mm makes the size custom."),
        Param::optional("height_mm", ParamType::number(), "Page height in millimetres, 50 to 500."),
        Param::optional("facing_pages", ParamType::boolean(), "Lay the book out as left and right pages."),
        Param::optional("margin_mm", ParamType::number(),
            "All four margins at once, 5 to 60 mm. The four below adjust it."),
        Param::optional("margin_top_mm", ParamType::number(), "Top margin, 5 to 60 mm."),
        Param::optional("margin_bottom_mm", ParamType::number(), "Bottom margin, 5 to 60 mm."),
        Param::optional("margin_inside_mm", ParamType::number(),
            "The margin by the fold (on the left without facing pages), 5 to 60 mm."),
        Param::optional("margin_outside_mm", ParamType::number(),
            "The margin at the fore-edge (on the right without facing pages), 5 to 60 mm."),
        Param::optional("bleed_mm", ParamType::number(),
            "How far edge-to-edge pictures run past the trim, 0 to 10 mm. 0 for none; 3 is usual."),
        Param::optional("chapters_open_recto", ParamType::boolean(),
            "With facing pages, sections that start a page start on a right-hand one."),
        Param::optional("paper_thickness_mm", ParamType::number(),
            "One leaf of the paper, 0.05 to 0.5 mm: 0.1 for 80 g/m\u00B2 office paper. Used for creep when "
            "printing on sheets."),
        Param::optional("default_layout", ParamType::enumeration(ParameterValues::layoutKindValues()),
            "How sections of the kind in layout_for are laid out in a PDF unless they have their own layout. "
            "flow "
            "removes the default."),
        Param::optional("layout_for", ParamType::enumeration(ParameterValues::sectionKindValues()),
            "The section kind default_layout is for. Default spread."),
        Param::optional("apply_to_all", ParamType::boolean(),
            "With default_layout: sections of that kind drop their own layouts, so all follow it. Default "
            "false."),
    };
    // The loop keeps the returned vector alive until it ends, so its params can be moved out
    // instead of copied.
    for (Param& param : PageArguments::layoutOptionParams())
        pageParams.push_back(std::move(param));
    // Designated initializers have to follow the order of Tool's fields. set_page_setup leaves
    // readOnly out and takes the field's default, since it writes to the library; get_page_plan
    // sets it to true.
    return {
        Tool {
            .name = "set_page_setup",
            .summary = "Set the book's page: trim size, facing pages, margins, bleed, default layouts.",
            .description
            = "Set the book's page, which PDF export lays out on and Word export takes its size and margins "
              "from. "
              "Only the fields you pass change. With facing_pages, pages have a left and right hand: the "
              "inside "
              "margin is by the fold, page numbers count every page from the title page (page 1, a "
              "right-hand "
              "page) and sit on the outside corner, and chapters_open_recto starts each page-opening section "
              "on a "
              "right-hand page, after a blank page when needed. Bleed makes each PDF page the trim size plus "
              "the "
              "bleed, with trim and bleed boxes, as print shops ask for. default_layout sets how a PDF lays "
              "out "
              "every section of one kind (layout_for, spreads by default) that has no layout of its own: "
              "text_left_picture_right puts the text on a left-hand page and the picture filling the "
              "right-hand "
              "page facing it, picture_left_text_right the other way round, and flow runs text and pictures "
              "on "
              "as they come. Returns the page as it is now. Check the result with get_page_plan.",
            .group = Tool::Group::output,
            .params = std::move(pageParams),
            .handler = handler(*this, &PageTools::setPageSetup),
        },
        Tool {
            .name = "get_page_plan",
            .summary = "What a PDF export would put on each page, without exporting.",
            .description
            = "Lay out the PDF export without drawing it, and say what lands on each page: its number, side "
              "(recto "
              "is a right-hand page, verso a left-hand one), content (title_page, text, picture or blank), "
              "the "
              "section at the top of the page, the sections that start on it, and the number printed on it. "
              "blank_pages lists every page left empty on purpose and why. With print_as sheets, `sheets` "
              "gives "
              "the job in one line (summary), the sheet size and count, and each signature's sheets and "
              "pages. "
              "overflow lists each section on a two-page layout whose text is too long for its page even set "
              "smaller (lines_over, fitted_size in points); the rest is cut, so suggest a shorter text. "
              "Takes the "
              "same options as export_project, so the plan matches the file it would write. Cheap: use it to "
              "check where chapters fall before exporting.",
            .group = Tool::Group::output,
            .readOnly = true,
            .params = ExportOptionArguments::exportOptionParams(),
            .handler = handler(*this, &PageTools::getPagePlan),
        },
    };
}

ToolResult PageTools::setPageSetup(const ToolArguments& arguments, const ToolContext&) const
{
    // The local's name is in scope from its own declaration on and hides the inherited lookup,
    // hence this->.
    const Project project = this->project(arguments);
    // The starting point is the page in effect, which a project without its own page also has. It
    // is kept apart from written because the default layouts are looked up in it further down.
    const PageSetup base = PageArguments::effectivePageSetup(project);
    const PageSetup written = pageFromArguments(arguments, base);
    // Every call stores the page, so a project without its own page setup gets the default as its
    // own; an equal page changes nothing and adds no undo step.
    store().library().setPageSetup(project.id, written);

    // layout_for and apply_to_all only qualify a layout, so a call with just those leaves the
    // default layouts alone. One picture or text option is enough to get in.
    if (arguments.has("default_layout") || PageArguments::givesLayoutOptions(arguments)) {
        const SectionKind kind = arguments.choice<SectionKind>("layout_for").value_or(SectionKind::spread);
        SectionLayout layout = SectionLayout::standard;
        // Picks the layout that the options are applied to. A given default_layout starts from the
        // standard layout with that kind, so options set earlier are not carried over. Without it,
        // the layout held for this section kind is adjusted: picture_crop fit alone changes the
        // crop and keeps the rest. If that kind has none, the standard layout is the base.
        if (const auto chosen = arguments.choice<LayoutKind>("default_layout"))
            layout.kind = *chosen;
        else if (const auto stored = base.layouts.find(kind); stored != base.layouts.end())
            layout = stored->second;
        // Comes after the kind is settled, because options on a flow layout are refused.
        layout = PageArguments::applyLayoutOptions(arguments, layout);
        store().library().setDefaultLayout(
            project.id, kind, layout, arguments.isTrue("apply_to_all"), written);
    }

    // Read again because the local project is a copy from before the writes and would show the old
    // page. If the project or its page is not found, the answer falls back to the page this call
    // put together.
    const auto stored = findProject(project.id);
    Object result {
        {"project_id", project.id},
        {"page", PageRenderings::pageSetupJSON(stored && stored->page ? *stored->page : written)},
    };
    // Looks at the merged page and not at the arguments, so the note also appears when
    // chapters_open_recto was already on and this call turns facing_pages off. The setting is
    // stored all the same.
    if (written.chaptersOpenRecto && !written.facingPages)
        result.emplace("note", "chapters_open_recto has no effect until facing_pages is on.");
    return ToolResult::json(std::move(result));
}

ToolResult PageTools::getPagePlan(const ToolArguments& arguments, const ToolContext&) const
{
    const ExportOptionArguments::ExportRequest request
        = ExportOptionArguments::parse(*this, arguments, ExportFormat::pdf);
    // The project's own pictures, read by file name; a library in memory has none to read.
    const auto loader = store().makeImageLoader(request.project.id);
    // With no loader, a default-constructed PictureLoader is passed, so the plan is still made.
    const PagePlan plan
        = Exporter::pagePlan(request.project, request.options, loader ? *loader : PictureLoader {});
    return ToolResult::json(pagePlanJSON(plan, request.project.id));
}

// pages, blank_pages and overflow are sent even when empty, while sheets appears only if the plan
// has a sheet plan. The page shown is the one held in the plan, not one looked up again from the
// project.
JSONValue PageTools::pagePlanJSON(const PagePlan& plan, std::string_view projectID)
{
    JSONValue::Array pages;
    pages.reserve(plan.pages.size());
    for (const PagePlan::Page& page : plan.pages)
        pages.push_back(pageJSON(page));
    JSONValue::Array blanks;
    for (const PagePlan::Blank& blank : plan.blanks) {
        JSONValue::Object rendered {
            {"page", blank.page}, {"reason", rawValue(blank.reason)}, {"explanation", blank.explanation}};
        // Only a blank tied to a section names one; otherwise the key is left out.
        if (blank.sectionID)
            rendered.emplace("section_id", *blank.sectionID);
        blanks.emplace_back(std::move(rendered));
    }
    JSONValue::Object rendered {
        {"project_id", projectID},
        {"summary", plan.summary()},
        {"page", PageRenderings::pageSetupJSON(plan.page)},
        {"page_count", plan.pageCount()},
        {"overflow", PageRenderings::overflowJSON(plan.overflow)},
    };
    rendered.emplace("pages", std::move(pages));
    rendered.emplace("blank_pages", std::move(blanks));
    if (plan.sheets)
        rendered.emplace("sheets", PageRenderings::sheetPlanJSON(*plan.sheets));
    return rendered;
}

// Optional facts are left out instead of sent empty: folio for a page with no printed number,
// section_id for one without a section, and starts when no section begins there. number is always
// given, so a client should identify a page by number and not by folio.
JSONValue PageTools::pageJSON(const PagePlan::Page& page)
{
    JSONValue::Object rendered {
        {"number", page.number}, {"side", rawValue(page.side)}, {"content", rawValue(page.content)}};
    if (page.folio)
        rendered.emplace("folio", *page.folio);
    if (page.sectionID)
        rendered.emplace("section_id", *page.sectionID);
    if (!page.starts.empty())
        rendered.emplace("starts", JSONValue::stringArray(page.starts));
    return rendered;
}

} // namespace vellory

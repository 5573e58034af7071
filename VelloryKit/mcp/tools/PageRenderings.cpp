/*
 * Turns page setups, text overflows and sheet plans into the JSON that clients receive. Larger
 * objects are built from smaller ones: a page setup includes its default layouts, and a sheet plan
 * renders each signature with the plan at hand, so that page numbers can be cut off at the end of
 * the book. The functions only read their arguments and keep no state.
 */
#include "mcp/tools/PageRenderings.h"

#include "mcp/tools/ToolRenderings.h"
#include "model/records/TrimSizeText.h"

#include <algorithm>

namespace vellory {

namespace {

using Object = JSONValue::Object;

// The switch has no default, so a compiler can warn when a new name is added without a word. The
// return after it covers a value outside the enumerators.
std::string_view trimWord(TrimSize::Name name)
{
    switch (name) {
    case TrimSize::Name::a4:
        return "a4";
    case TrimSize::Name::a5:
        return "a5";
    case TrimSize::Name::letter:
        return "letter";
    case TrimSize::Name::custom:
        return "custom";
    }
    return "custom";
}

} // namespace

JSONValue PageRenderings::pageSetupJSON(const PageSetup& page)
{
    // Converted from the trim whatever its name, so a client gets the size in millimetres for a
    // named format as well as for a custom one.
    const Dimensions size = millimetres(page.trim);
    return Object {
        {"trim", trimWord(page.trim.name)},
        {"label", label(page.trim)},
        {"width_mm", size.width},
        {"height_mm", size.height},
        {"facing_pages", page.facingPages},
        {"margins_mm",
            Object {
                {"top", page.margins.top},
                {"bottom", page.margins.bottom},
                {"inside", page.margins.inside},
                {"outside", page.margins.outside},
            }},
        {"bleed_mm", page.bleedMM},
        {"chapters_open_recto", page.chaptersOpenRecto},
        {"paper_thickness_mm", page.paperThicknessMM},
        {"default_layouts", defaultLayoutsJSON(page)},
    };
}

JSONValue PageRenderings::defaultLayoutsJSON(const PageSetup& page)
{
    Object layouts;
    // Keyed by the section kind's raw value. A kind that storedLayouts() does not list has no key,
    // and a page with none gives an empty object.
    for (const auto& [kind, layout] : page.storedLayouts())
        layouts.emplace(rawValue(kind), ToolRenderings::layoutJSON(layout));
    return layouts;
}

JSONValue PageRenderings::overflowJSON(const std::vector<PagePlan::Overflow>& overflow)
{
    JSONValue::Array rendered;
    for (const PagePlan::Overflow& entry : overflow) {
        rendered.emplace_back(Object {
            {"section_id", entry.sectionID},
            {"lines_over", entry.linesOver},
            {"fitted_size", entry.fittedSize},
            {"explanation", entry.explanation},
        });
    }
    return rendered;
}

JSONValue PageRenderings::sheetPlanJSON(const SheetPlan& plan)
{
    JSONValue::Array signatures;
    for (const SheetPlan::Signature& signature : plan.signatures)
        signatures.push_back(signatureJSON(signature, plan));
    // A sheet folded once carries four pages, so the blanks at the end are the sheets' capacity
    // less the book's pages: 5 sheets hold 20 pages, and an 18-page book leaves 2 blank.
    return Object {
        {"summary", plan.summary()},
        {"sheet_size", rawValue(plan.sheetSize)},
        {"sheet_count", plan.sheetCount()},
        {"binding", rawValue(plan.binding)},
        {"duplex", rawValue(plan.duplex)},
        {"blank_pages_at_end", 4 * plan.sheetCount() - plan.bookPages},
        {"collation_marks", plan.collationMarks},
        {"instructions_page", plan.instructions},
        {"signatures", std::move(signatures)},
        {"warnings", JSONValue::stringArray(plan.warnings)},
    };
}

JSONValue PageRenderings::signatureJSON(const SheetPlan::Signature& signature, const SheetPlan& plan)
{
    // last_page stops at the book's last page, while pages stays the signature's full count. In an
    // 18-page book, a signature that runs to page 20 reports 18 as its last page.
    return Object {
        {"number", signature.number},
        {"sheets", signature.sheets},
        {"first_sheet", signature.firstSheet},
        {"first_page", signature.firstPage},
        {"last_page", std::min(plan.bookPages, signature.lastPage())},
        {"pages", signature.pages()},
    };
}

} // namespace vellory

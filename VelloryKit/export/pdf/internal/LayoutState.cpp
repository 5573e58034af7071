/*
 * Gathers the pages of one layout run and passes each to the sink once stored. A page's number is
 * the count of stored pages plus one, so it has to be read before the page is added. Blank pages
 * go the same way and also leave a record that explains them.
 */
#include "export/pdf/internal/LayoutState.h"

namespace vellory::PDFRenderer {

void LayoutState::add(LaidPage page)
{
    progress.checkCancelled();
    pages.push_back(std::move(page));
    if (sink)
        sink(pages.back());
}

std::int64_t LayoutState::countPage()
{
    // Call this before add() for the same page: with 3 text pages and 1 blank stored, the next
    // prints 5 with facing pages, else 4.
    ++textPages;
    return geometry.facing ? nextNumber() : textPages;
}

std::string LayoutState::nameOf(const std::optional<std::string>& sectionID, std::string_view fallback) const
{
    if (sectionID) {
        if (const auto found = names.find(*sectionID); found != names.end())
            return found->second;
    }
    return std::string(fallback);
}

void insertBlank(PagePlan::Blank::Reason reason, std::optional<std::string> sectionID, LayoutState& state)
{
    using Reason = PagePlan::Blank::Reason;
    const std::int64_t number = state.nextNumber();
    std::string explanation;
    switch (reason) {
    case Reason::opensRecto:
        explanation = "Page " + std::to_string(number) + " is blank so that "
            + state.nameOf(sectionID, "the next section") + " opens on a right-hand page.";
        break;
    case Reason::opensVerso:
        explanation = "Page " + std::to_string(number) + " is blank so that "
            + state.nameOf(sectionID, "the next spread")
            + " opens on a left-hand page, facing its other half.";
        break;
    case Reason::nothingToPrint:
        explanation = "There is nothing to print, so the one page is empty.";
        break;
    }
    // The section is copied here because the page takes it by move below.
    state.blanks.push_back({number, reason, sectionID, explanation});
    LaidPage page;
    page.info.number = number;
    page.info.side = pageSideForPage(number);
    page.info.sectionID = std::move(sectionID);
    page.info.content = PagePlan::Page::Content::blank;
    state.add(std::move(page));
}

} // namespace vellory::PDFRenderer

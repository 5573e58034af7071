#pragma once

#include "export/sheets/SheetPlan.h"
#include "model/records/PageSetup.h"
#include "model/records/PageSide.h"
#include "model/file/RawValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// The account of a laid-out book: every page with its side, number, section and content, the pages
// left blank and why, the fixed-layout sections whose text is cut, and, when printed as sheets,
// how the pages go on them. An in-memory value only.
struct PagePlan {
    struct Page {
        enum class Content { titlePage, text, picture, blank };

        // Position in the book, from 1.
        std::int64_t number = 1;
        PageSide side = PageSide::recto;
        // The printed page number; none where the page carries none.
        std::optional<std::int64_t> folio;
        // None for pages that belong to no section.
        std::optional<std::string> sectionID;
        // The sections that begin on this page.
        std::vector<std::string> starts;
        Content content = Content::text;
        // A picture runs past the trim edge into the bleed.
        bool bleeds = false;

        friend bool operator==(const Page&, const Page&) = default;
    };

    struct Blank {
        enum class Reason { opensRecto, opensVerso, nothingToPrint };

        std::int64_t page = 1;
        Reason reason = Reason::opensRecto;
        // The section whose placement made the page blank.
        std::optional<std::string> sectionID;
        // A sentence for the author.
        std::string explanation;

        friend bool operator==(const Blank&, const Blank&) = default;
    };

    // Text that does not fit: a spread's text cut at its smallest size, or a line taller than the
    // text area, which is placed all the same and runs past the margin.
    struct Overflow {
        std::string sectionID; // empty for the title page
        std::int64_t linesOver = 0;
        // The smallest type size tried, in points.
        double fittedSize = 0;
        // A sentence for the author.
        std::string explanation;

        friend bool operator==(const Overflow&, const Overflow&) = default;
    };

    // Characters of a page that no installed font can show; they print as empty boxes.
    struct MissingCharacters {
        std::int64_t page = 1;
        std::string characters; // each once, in the order they first appear on the page
        // A sentence for the author.
        std::string explanation;

        friend bool operator==(const MissingCharacters&, const MissingCharacters&) = default;
    };

    PageSetup page;
    std::vector<Page> pages;
    std::vector<Blank> blanks;
    std::vector<Overflow> overflow;
    std::vector<MissingCharacters> missingCharacters;
    // Present only when the export prints as sheets.
    std::optional<SheetPlan> sheets;

    std::int64_t pageCount() const { return static_cast<std::int64_t>(pages.size()); }
    // The first page on which the section begins.
    std::optional<std::int64_t> firstPage(std::string_view sectionID) const;
    // One line: "48 A5 pages, facing, 3 mm bleed, 2 blank."; the sheet plan has its own summary.
    std::string summary() const;

    friend bool operator==(const PagePlan&, const PagePlan&) = default;
};

template<> struct RawValues<PagePlan::Page::Content> {
    static constexpr std::array<std::pair<PagePlan::Page::Content, std::string_view>, 4> table {{
        {PagePlan::Page::Content::titlePage, "title_page"},
        {PagePlan::Page::Content::text, "text"},
        {PagePlan::Page::Content::picture, "picture"},
        {PagePlan::Page::Content::blank, "blank"},
    }};
};

template<> struct RawValues<PagePlan::Blank::Reason> {
    static constexpr std::array<std::pair<PagePlan::Blank::Reason, std::string_view>, 3> table {{
        {PagePlan::Blank::Reason::opensRecto, "opens_recto"},
        {PagePlan::Blank::Reason::opensVerso, "opens_verso"},
        {PagePlan::Blank::Reason::nothingToPrint, "nothing_to_print"},
    }};
};

} // namespace vellory

#pragma once

#include "export/sheets/BindingStyle.h"
#include "export/sheets/DuplexMode.h"
#include "export/sheets/SheetOptions.h"
#include "export/sheets/SheetSize.h"
#include "model/records/PageSetup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// How a laid-out book goes on sheets: the sheet size, the signatures folded from them, the marks
// and the creep, with advice for the author.
struct SheetPlan {
    // Sheets folded together and sewn as one unit; numbers count from 1.
    struct Signature {
        std::int64_t number = 1;
        std::int64_t sheets = 1;
        // The book page on its first leaf.
        std::int64_t firstPage = 1;
        // Its outermost sheet's place in the whole print run.
        std::int64_t firstSheet = 1;

        std::int64_t pages() const { return 4 * sheets; }
        // May lie past the book's last page; those pages are printed blank.
        std::int64_t lastPage() const { return firstPage + pages() - 1; }

        friend bool operator==(const Signature&, const Signature&) = default;
    };

    // One printed side of one sheet: the book pages on either half of the fold.
    struct Side {
        std::int64_t sheet = 1; // in the print run, from 1
        bool front = true; // the outside of the sheet
        std::optional<std::int64_t> left; // none leaves the half blank
        std::optional<std::int64_t> right;
        // How far both pages move toward the fold.
        double creepMM = 0;
        // The signature whose mark is printed on this side's fold.
        std::optional<std::int64_t> collationMark;

        friend bool operator==(const Side&, const Side&) = default;
    };

    SheetSize sheetSize = SheetSize::a4;
    BindingStyle binding = BindingStyle::signatures;
    DuplexMode duplex = DuplexMode::printer;
    std::int64_t bookPages = 1;
    // In binding order; never empty.
    std::vector<Signature> signatures;
    bool collationMarks = false;
    bool instructions = true;
    // How far each further sheet inward moves its pages toward the fold.
    double creepPerSheetMM = 0;
    // At most one.
    std::vector<std::string> warnings;

    // The signature size chosen from the page count when the author leaves it open: the one that
    // leaves the fewest blank pages, larger signatures winning ties.
    static std::int64_t automaticSheetsPerSignature(std::int64_t pages);

    // Plans a book of `bookPages` pages (at least 1) on sheets. `picturesBleed` tells whether any
    // page has a picture running into the bleed. Throws ExportError::cannotImpose, with a sentence
    // saying what to choose instead, when no sheet can take the pages or a booklet would not fold.
    static SheetPlan plan(
        std::int64_t bookPages, const PageSetup& page, const SheetOptions& options, bool picturesBleed);

    std::int64_t sheetCount() const;
    // Every side of every sheet in the order the printer gets them: front and back of each sheet in
    // turn when the printer does both sides, else all fronts, then the backs from the last sheet.
    std::vector<Side> sides() const;
    // Blank pages at the end of the book.
    std::int64_t blankPages() const;
    // One paragraph for the author: what is printed and how.
    std::string summary() const;

    friend bool operator==(const SheetPlan&, const SheetPlan&) = default;
};

} // namespace vellory

#pragma once

#include "export/sheets/BindingStyle.h"
#include "export/sheets/DuplexMode.h"
#include "export/sheets/LastSignature.h"
#include "export/sheets/SheetSize.h"
#include "model/records/ClosedRange.h"

#include <cstdint>
#include <optional>

namespace vellory {

// The author's choices for printing a book on sheets to fold and bind.
struct SheetOptions {
    // A chosen signature size is clamped into this range.
    static constexpr ClosedRange<std::int64_t> sheetsPerSignatureRange {1, 8};
    // More sheets than this will not fold flat as one booklet (48 pages).
    static constexpr std::int64_t maxBookletSheets = 12;

    // None: the smallest size that holds two pages side by side.
    std::optional<SheetSize> sheetSize;
    BindingStyle binding = BindingStyle::signatures;
    // None: chosen from the page count.
    std::optional<std::int64_t> sheetsPerSignature;
    LastSignature lastSignature = LastSignature::smaller;
    DuplexMode duplex = DuplexMode::printer;
    // Inner sheets move their pages toward the fold by the paper thickness per sheet.
    bool creep = true;
    // None: printed when there is more than one signature.
    std::optional<bool> collationMarks;
    bool instructions = true;

    friend bool operator==(const SheetOptions&, const SheetOptions&) = default;
};

} // namespace vellory

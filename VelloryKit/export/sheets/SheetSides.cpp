#include "export/sheets/SheetPlan.h"

namespace vellory {

std::vector<SheetPlan::Side> SheetPlan::sides() const
{
    const auto page = [this](std::int64_t number) {
        return number <= bookPages ? std::optional<std::int64_t>(number) : std::nullopt;
    };
    std::vector<Side> fronts;
    std::vector<Side> backs;
    for (const Signature& signature : signatures) {
        const std::int64_t first = signature.firstPage;
        const std::int64_t pages = signature.pages();
        // Sheet k of the signature, counted from the outermost, carries its k-th pair of leaves from
        // either end: folded, the fronts' right halves and the backs' left halves read forward from
        // the first page, the rest backward from the last.
        for (std::int64_t k = 0; k < signature.sheets; ++k) {
            const std::int64_t sheet = signature.firstSheet + k;
            const double creep = static_cast<double>(k) * creepPerSheetMM;
            const auto mark = k == 0 && collationMarks ? std::optional(signature.number) : std::nullopt;
            fronts.push_back(
                {sheet, true, page(first - 1 + pages - 2 * k), page(first + 2 * k), creep, mark});
            backs.push_back({sheet, false, page(first + 2 * k + 1), page(first + pages - 2 * k - 2), creep,
                std::nullopt});
        }
    }
    std::vector<Side> sides;
    sides.reserve(fronts.size() + backs.size());
    if (duplex == DuplexMode::frontsThenBacks) {
        sides = std::move(fronts);
        sides.insert(sides.end(), backs.rbegin(), backs.rend());
        return sides;
    }
    for (std::size_t index = 0; index < fronts.size(); ++index) {
        sides.push_back(fronts[index]);
        sides.push_back(backs[index]);
    }
    return sides;
}

} // namespace vellory

/*
 * Maps an entry kind to the name of its symbol and to its label in lower case.
 */
#include "widgets/EntryKindSymbol.h"

#include "widgets/QtText.h"

namespace vellory::app {

std::string entryKindSymbol(EntryKind kind)
{
    // Without a default case, a compiler that warns about unhandled enum values points here when a
    // kind is added.
    switch (kind) {
    case EntryKind::character:
        return "person";
    case EntryKind::location:
        return "mappin.and.ellipse";
    case EntryKind::plotline:
        return "point.topleft.down.to.point.bottomright.curvepath";
    case EntryKind::item:
        return "shippingbox";
    case EntryKind::theme:
        return "sparkles";
    case EntryKind::source:
        return "book.closed";
    case EntryKind::contributor:
        return "person.crop.square";
    case EntryKind::note:
        return "note.text";
    }
    // Reached only with a value outside the kinds above.
    return {};
}

QString lowerLabel(EntryKind kind)
{
    return qtText(label(kind)).toLower();
}

} // namespace vellory::app

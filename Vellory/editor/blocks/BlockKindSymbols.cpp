/*
 * Maps a block kind to the label and symbol name shown for it.
 */
#include "editor/blocks/BlockKindSymbols.h"

#include "widgets/QtText.h"

namespace vellory::app {

QString kindLabel(BlockKind kind)
{
    return qtText(label(kind));
}

QString kindSymbol(BlockKind kind)
{
    // Without a default, a compiler that checks enum switches can point out a kind that has no
    // symbol; a value matching no case yields the empty string below.
    switch (kind) {
    case BlockKind::paragraph:
        return QStringLiteral("text.alignleft");
    case BlockKind::heading:
        return QStringLiteral("textformat.size");
    case BlockKind::standfirst:
        return QStringLiteral("text.badge.star");
    case BlockKind::quote:
        return QStringLiteral("text.quote");
    case BlockKind::pullQuote:
        return QStringLiteral("quote.opening");
    case BlockKind::illustration:
        return QStringLiteral("photo");
    case BlockKind::sceneBreak:
        return QStringLiteral("asterisk");
    case BlockKind::note:
        return QStringLiteral("note.text");
    }
    return {};
}

} // namespace vellory::app

/*
 * Pairs each kind of block with a fixed look, which a field takes on through
 * BlockTextEdit::applyStyle. Only kinds set in the editor's text or display font pass on the user
 * defaults; illustrations, notes and scene breaks ask for a sans font without them.
 */
#include "editor/blocks/BlockStyle.h"

#include "core/EditorFont.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace vellory::app {

namespace {

QFont italic(QFont font)
{
    font.setItalic(true);
    return font;
}

} // namespace

BlockStyle BlockStyle::of(BlockKind kind, const UserDefaults& defaults)
{
    switch (kind) {
    case BlockKind::paragraph:
        // The braces fill BlockStyle's members in declared order, so reordering the struct means
        // reordering every return here.
        return {editorTextFont(16, defaults), 5, Qt::AlignLeft, Palette::ink(), QStringLiteral("Write…")};
    case BlockKind::heading:
        return {editorDisplayFont(22, defaults), 0, Qt::AlignLeft, Palette::ink(), QStringLiteral("Heading")};
    case BlockKind::standfirst:
        return {editorTextFont(19, defaults), 4, Qt::AlignLeft, Palette::ink(),
            QStringLiteral("Standfirst: what the article is about, in a sentence")};
    case BlockKind::quote:
        return {
            italic(editorTextFont(16, defaults)), 5, Qt::AlignLeft, Palette::ink(), QStringLiteral("Quote")};
    case BlockKind::pullQuote:
        return {italic(editorDisplayFont(20, defaults)), 0, Qt::AlignHCenter, Palette::ink(),
            QStringLiteral("Pull quote: a line from the article, set large")};
    case BlockKind::illustration:
        return {sansFont(13), 0, Qt::AlignLeft, Palette::ink(),
            QStringLiteral("What this picture shows: who, where, what is happening, the mood")};
    case BlockKind::note:
        return {sansFont(13), 0, Qt::AlignLeft, Palette::muted(), QStringLiteral("Note to self")};
    case BlockKind::sceneBreak:
        break;
    }
    // Scene breaks land here, as would a value outside the enum: centred, muted and without a
    // prompt.
    return {sansFont(13, QFont::Medium), 0, Qt::AlignHCenter, Palette::muted(), {}};
}

} // namespace vellory::app

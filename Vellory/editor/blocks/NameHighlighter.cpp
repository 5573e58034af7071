/*
 * Tints the background of project entries' names in a document. A search over the whole text
 * stores coloured ranges, and Qt's pass over each paragraph then paints the parts that fall inside
 * it. Searching repaints nothing by itself, so new ranges show at the next highlighting pass.
 */
#include "editor/blocks/NameHighlighter.h"

#include "model/search/Mentions.h"
#include "widgets/Palette.h"

#include <QTextBlock>

#include <algorithm>
#include <unordered_map>

namespace vellory::app {

NameHighlighter::NameHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

QColor NameHighlighter::tint(EntryKind kind)
{
    switch (kind) {
    case EntryKind::character:
        return Palette::yellowTint();
    case EntryKind::location:
        return Palette::tealTint();
    case EntryKind::item:
    case EntryKind::source:
        return Palette::greenTint();
    case EntryKind::plotline:
    case EntryKind::theme:
    case EntryKind::contributor:
    case EntryKind::note:
        break;
    }
    auto faint = Palette::ink();
    faint.setAlphaF(0.07f);
    return faint;
}

void NameHighlighter::find(
    std::string_view text, const Project& project, const std::vector<std::string>& excluding)
{
    ++runs_;
    tints_.clear();
    // The keys borrow each entry's id, so the loop must take entries by reference and the map must
    // not outlive this call.
    std::unordered_map<std::string_view, EntryKind> kinds;
    for (const auto& entry : project.entries)
        kinds.emplace(entry.id, entry.kind);
    for (const auto& match : Mentions::nameMatches(text, project, excluding)) {
        // The first owner decides; an owner deleted meanwhile leaves the name untinted.
        const auto kind = kinds.find(match.entryIDs.front());
        if (kind == kinds.end())
            continue;
        // These offsets are later compared with document positions, so they must count UTF-16
        // units from the text's start.
        tints_.push_back(
            {static_cast<int>(match.range.start), static_cast<int>(match.range.end), tint(kind->second)});
    }
}

void NameHighlighter::highlightBlock(const QString& text)
{
    const int blockStart = currentBlock().position();
    const int blockEnd = blockStart + static_cast<int>(text.size());
    for (const auto& tint : tints_) {
        // Clips the range to this paragraph: with a paragraph at 10–30, a name at 8–14 becomes
        // 10–14 and is painted at 0 for 4, while one at 2–5 gives 10–5 and is skipped.
        const int start = std::max(tint.start, blockStart);
        const int end = std::min(tint.end, blockEnd);
        if (start >= end)
            continue;
        QTextCharFormat format;
        format.setBackground(tint.color);
        setFormat(start - blockStart, end - start, format);
    }
}

} // namespace vellory::app

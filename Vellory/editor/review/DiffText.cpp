#include "editor/review/DiffText.h"

#include "widgets/Palette.h"
#include "widgets/QtText.h"

#include <QTextCursor>

namespace vellory::app {

namespace {

// Shared storage answers at once; equal bytes without comparing canonically.
bool same(const SharedText& a, const SharedText& b)
{
    return a.sharesStorageWith(b) || a.str() == b.str();
}

// A removed run and the added run right after it are shown a space apart when the added run starts
// a word and neither has a space there: struck "gone quiet" then "fallen silent" never reads
// "quietfallen", while added punctuation stays against the words before it.
std::vector<TextDiff::Segment> spacedApart(std::vector<TextDiff::Segment> segments)
{
    for (std::size_t i = 1; i < segments.size(); ++i) {
        if (segments[i - 1].kind != TextDiff::Kind::removed || segments[i].kind != TextDiff::Kind::added)
            continue;
        const auto removed = qtText(segments[i - 1].text);
        const auto added = qtText(segments[i].text);
        if (!removed.back().isSpace() && added.front().isLetterOrNumber())
            segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i++), {TextDiff::Kind::same, " "});
    }
    return segments;
}

} // namespace

const std::vector<TextDiff::Segment>& DiffText::diff(const SharedText& old, const SharedText& proposed, bool* changed)
{
    const bool fresh = !computed_ || !same(old, old_) || !same(proposed, proposed_);
    if (fresh) {
        segments_ = spacedApart(TextDiff::diff(old.str(), proposed.str()));
        old_ = old;
        proposed_ = proposed;
        computed_ = true;
    }
    if (changed)
        *changed = fresh;
    return segments_;
}

QTextCharFormat DiffText::format(TextDiff::Kind kind, const QTextCharFormat& base)
{
    QTextCharFormat format = base;
    switch (kind) {
    case TextDiff::Kind::same:
        break;
    case TextDiff::Kind::removed:
        format.setFontStrikeOut(true);
        format.setForeground(Palette::muted());
        break;
    case TextDiff::Kind::added:
        format.setBackground(Palette::greenTint());
        break;
    }
    return format;
}

void DiffText::write(QTextCursor& cursor, const std::vector<TextDiff::Segment>& segments, const QTextCharFormat& base)
{
    const QTextCharFormat formats[] = {format(TextDiff::Kind::same, base), format(TextDiff::Kind::removed, base),
        format(TextDiff::Kind::added, base)};
    for (const auto& segment : segments)
        cursor.insertText(qtText(segment.text), formats[static_cast<int>(segment.kind)]);
}

} // namespace vellory::app

#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <array>
#include <utility>

class QPainter;

namespace vellory::app {

// A short text wrapped at a width and cut after a number of lines, its last line then ending in
// "…": the bodies and sentences of the inspector's rows. The text is laid out with character
// formats only, so nothing in it is ever read as markup. Laid out again only when the width or
// the text changes; the heights of the last few widths are kept.
class WrappedText {
public:
    // maxLines 0: as many lines as the text needs.
    void set(const QString& text, const QFont& font, qreal lineSpacing, int maxLines,
        const QList<QTextLayout::FormatRange>& formats = {});

    const QString& text() const { return text_; }
    // The height of the lines shown at the width.
    int height(int width) const;
    int shownLines(int width) const;
    bool isCut(int width) const;
    // The lines shown, from the top left, in the colour (formats may colour runs of their own).
    void draw(QPainter& painter, const QPointF& topLeft, int width, const QColor& color) const;
    // The first line's ascent, to align an icon with it.
    qreal firstAscent(int width) const;

private:
    void layOut(int width) const;

    QString text_;
    QFont font_;
    qreal lineSpacing_ = 0;
    int maxLines_ = 0;
    QList<QTextLayout::FormatRange> formats_;
    mutable QTextLayout layout_;
    mutable int laidOutWidth_ = -1;
    mutable int height_ = 0;
    mutable int lines_ = 0;
    // Layouts ask for the height at several widths in one pass: the last few answers, by width.
    mutable std::array<std::pair<int, int>, 4> heights_ {};
    mutable std::size_t nextHeight_ = 0;
};

} // namespace vellory::app

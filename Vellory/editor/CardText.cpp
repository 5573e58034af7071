/*
 * A read-only text that takes the height of its content instead of scrolling. Both ways of filling
 * it start with begin(), which empties the document and sets font and line spacing, then write
 * through the cursor it hands back. They end with updateGeometry(), so that the layout asks for
 * the new height.
 */
#include "editor/CardText.h"

#include "editor/DiffText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace vellory::app {

CardText::CardText(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    // Selecting with the mouse leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void CardText::begin(const QFont& font, qreal lineSpacing, QTextCursor& cursor)
{
    document()->clear();
    document()->setDefaultFont(font);
    setFont(font);
    QTextBlockFormat block;
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor = QTextCursor(document());
    // Set on the empty first block; the blocks that line breaks in the text add take over the same
    // format.
    cursor.setBlockFormat(block);
}

void CardText::showPlain(const QString& text, const QFont& font, qreal lineSpacing)
{
    QTextCursor cursor;
    begin(font, lineSpacing, cursor);
    cursor.insertText(text, QTextCharFormat());
    updateGeometry();
}

void CardText::showDiff(const std::vector<TextDiff::Segment>& segments, const QFont& font, qreal lineSpacing)
{
    QTextCursor cursor;
    begin(font, lineSpacing, cursor);
    DiffText::write(cursor, segments);
    updateGeometry();
}

int CardText::heightForWidth(int width) const
{
    auto* text = document();
    // Setting the width lays the text out again, so it is skipped when nothing changed.
    if (text->textWidth() != width)
        text->setTextWidth(width);
    // The spacing after the last line belongs to the gap below, not to the text.
    const auto last = text->lastBlock();
    const qreal extra = last.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight
        ? last.blockFormat().lineHeight()
        : 0;
    // Rounded up so the last line is not cut: a height of 44.3 with a spacing of 4 gives 41.
    return static_cast<int>(std::ceil(text->size().height() - extra));
}

QSize CardText::sizeHint() const
{
    // Before the first layout there may be no width yet; 300 stands in.
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

} // namespace vellory::app

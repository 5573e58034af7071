/*
 * Shows a card's text in a read-only text widget that takes its height from its contents. Both
 * show methods go through begin, which opens an edit block, empties the document and sets font and
 * line spacing; they then insert at the same cursor, close the block and call updateGeometry so
 * that the parent layout measures again. Measuring lays the document out at the asked width, so
 * the height is that of the wrapped text.
 */
#include "editor/review/CardText.h"

#include "editor/review/DiffText.h"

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
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The text is laid out once, when the edit block ends, rather than after every run.
void CardText::begin(const QFont& font, qreal lineSpacing, QTextCursor& cursor)
{
    if (this->font() != font)
        setFont(font);
    if (document()->defaultFont() != font)
        document()->setDefaultFont(font);
    // The edit block is still open when begin returns. The caller inserts through this cursor and
    // must call endEditBlock on it.
    cursor = QTextCursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextBlockFormat block;
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);
    cursor.setCharFormat(QTextCharFormat());
}

void CardText::showPlain(const QString& text, const QFont& font, qreal lineSpacing)
{
    QTextCursor cursor;
    begin(font, lineSpacing, cursor);
    cursor.insertText(text, QTextCharFormat());
    cursor.endEditBlock();
    updateGeometry();
}

void CardText::showDiff(const std::vector<TextDiff::Segment>& segments, const QFont& font, qreal lineSpacing)
{
    QTextCursor cursor;
    begin(font, lineSpacing, cursor);
    DiffText::write(cursor, segments);
    cursor.endEditBlock();
    updateGeometry();
}

int CardText::heightForWidth(int width) const
{
    auto* text = document();
    // Though const, this sets the document's wrap width; the comparison spares a new layout when
    // the width is unchanged.
    if (text->textWidth() != width)
        text->setTextWidth(width);
    // The spacing after the last line belongs to the gap below, not to the text.
    const auto last = text->lastBlock();
    // With a spacing of 3, a text measured at 38 gives 35.
    const qreal extra = last.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight
        ? last.blockFormat().lineHeight()
        : 0;
    return static_cast<int>(std::ceil(text->size().height() - extra));
}

QSize CardText::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

} // namespace vellory::app

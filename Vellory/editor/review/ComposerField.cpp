/*
 * A plain text field that reports keys and focus as signals and leaves their meaning to its owner.
 * Its height follows the document: when the laid-out size changes, updateGeometry makes the parent
 * layout ask sizeHint and heightForWidth again.
 */
#include "editor/review/ComposerField.h"

#include "widgets/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>

#include <cmath>

namespace vellory::app {

namespace {

constexpr int fieldTextSize = 13;

} // namespace

ComposerField::ComposerField(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFont(sansFont(fieldTextSize));
    setPlaceholderText(QStringLiteral("Comment"));
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { updateGeometry(); });
}

int ComposerField::heightForWidth(int width) const
{
    auto* text = document();
    if (text->textWidth() != width)
        text->setTextWidth(width);
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    // Never less than one line of the font, and rounded up so that a fractional height does not
    // cut off the last line.
    return std::max(lineHeight, static_cast<int>(std::ceil(text->size().height())));
}

QSize ComposerField::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

void ComposerField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter counts as Return. Shift alone makes the difference: Ctrl+Return still
    // submits, while Shift+Return falls through to QTextEdit, which breaks the line.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Q_EMIT cancelled();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ComposerField::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // The reason goes along because CommentComposer ignores a loss of focus to a menu or another
    // window.
    Q_EMIT focused(true, event->reason());
}

void ComposerField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT focused(false, event->reason());
}

} // namespace vellory::app

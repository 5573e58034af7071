/*
 * A text field that reports to its layout the height its text needs at a given width. Edits reach
 * documentChanged, which compares the text with lastText_ and emits textEdited; text from outside
 * goes through showText, with syncing_ raised so that neither textEdited nor caretMoved follows.
 * Heights come from the live document when the width matches the viewport, else from a cloned
 * document whose results are remembered until the text, font or style changes.
 */
#include "widgets/GrowingTextEdit.h"

#include "widgets/WindowUndoKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vellory::app {

GrowingTextEdit::GrowingTextEdit(int minimumLines, QWidget* parent)
    : QTextEdit(parent)
    , minimumLines_(minimumLines)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // frameHeight does not count a document margin, so the document must not have one of its own.
    document()->setDocumentMargin(0);
    // Measurements go first, so that a slot of textEdited that asks for a height gets the new
    // text's.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        forgetMeasurements();
        documentChanged();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, &GrowingTextEdit::cursorMoved);
    // updateGeometry makes the parent layout ask for the height again when the laid-out text grows
    // or shrinks.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { updateGeometry(); });
}

void GrowingTextEdit::setLineSpacing(qreal spacing)
{
    lineSpacing_ = spacing;
    // The spacing lives in each paragraph's format, so the text is written anew to carry it.
    showText(text());
    updateGeometry();
}

void GrowingTextEdit::syncText(const QString& text)
{
    if (text == this->text())
        return;
    const auto cursor = textCursor();
    const auto anchor = cursor.anchor();
    const auto position = cursor.position();
    showText(text);
    const int length = static_cast<int>(text.size());
    auto restored = textCursor();
    // Positions past the end are cut to the new length, as QTextCursor refuses them: a selection
    // from 8 to 12 in a text now 10 long becomes 8 to 10.
    restored.setPosition(std::min(anchor, length));
    restored.setPosition(std::min(position, length), QTextCursor::KeepAnchor);
    // showText has lowered the flag again, and restoring the caret would otherwise count as a
    // caret jump.
    syncing_ = true;
    setTextCursor(restored);
    syncing_ = false;
}

void GrowingTextEdit::showText(const QString& text)
{
    // One edit, the paragraphs given their spacing as they are made.
    syncing_ = true;
    QTextBlockFormat format;
    format.setLineHeight(lineSpacing_, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(format);
    cursor.insertText(text);
    // The document tells of its change when the edit block ends, so syncing_ may drop only after
    // this.
    cursor.endEditBlock();
    lastText_ = text;
    syncing_ = false;
}

void GrowingTextEdit::documentChanged()
{
    if (syncing_)
        return;
    // contentsChanged also comes for changes of format alone; comparing the text keeps those from
    // being told as edits.
    auto current = text();
    if (current == lastText_)
        return;
    // Stored before the signal, so that a slot that comes back into the field finds it up to date.
    lastText_ = current;
    Q_EMIT textEdited(current);
}

void GrowingTextEdit::cursorMoved()
{
    // During typing the text has changed: that is no caret jump.
    if (!syncing_ && text() == lastText_)
        Q_EMIT caretMoved();
}

int GrowingTextEdit::frameHeight() const
{
    const auto margins = contentsMargins();
    const auto viewportMargins = this->viewportMargins();
    return 2 * frameWidth() + margins.top() + margins.bottom() + viewportMargins.top() + viewportMargins.bottom();
}

// Hides QWidget's function of the same name: this one counts lines. Three lines of 16.5 pixels
// with 4 of spacing need 61.5, rounded up to 62, plus the frame.
int GrowingTextEdit::minimumHeight() const
{
    const QFontMetricsF metrics(font());
    const qreal line = metrics.lineSpacing() + lineSpacing_;
    return static_cast<int>(std::ceil(line * minimumLines_)) + frameHeight();
}

qreal GrowingTextEdit::textHeight(int textWidth) const
{
    // The live document is already laid out at the viewport's width. Other widths use the clone,
    // since setting them on the live one would disturb what is shown.
    if (textWidth == viewport()->width())
        return document()->size().height();
    for (const auto& known : measured_)
        if (known.textWidth == textWidth)
            return known.height;
    if (!measuring_)
        measuring_.reset(document()->clone());
    measuring_->setTextWidth(textWidth);
    const qreal height = measuring_->size().height();
    // A layout pass asks for its widths in turn (the size hint's, then the widths on offer as the
    // page settles), so fewer places than widths would drop each one before it is asked again.
    constexpr std::size_t kept = 8;
    // The oldest entry makes room: a ninth width drops the first.
    if (measured_.size() == kept)
        measured_.erase(measured_.begin());
    measured_.push_back({textWidth, height});
    return height;
}

void GrowingTextEdit::forgetMeasurements()
{
    measured_.clear();
    measuring_.reset();
}

int GrowingTextEdit::heightForWidth(int width) const
{
    const int textWidth = std::max(0, width - 2 * frameWidth());
    qreal height = textHeight(textWidth);
    // An empty field shows its prompt, which wraps as the text would rather than being cut.
    if (document()->isEmpty() && !placeholderText().isEmpty())
        height = std::max<qreal>(height,
            fontMetrics()
                .boundingRect(
                    QRect(0, 0, std::max(1, textWidth), QWIDGETSIZE_MAX), Qt::TextWordWrap, placeholderText())
                .height());
    return std::max(minimumHeight(), static_cast<int>(std::ceil(height)) + frameHeight());
}

QSize GrowingTextEdit::sizeHint() const
{
    const int width = QTextEdit::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    return {0, minimumHeight()};
}

bool GrowingTextEdit::event(QEvent* event)
{
    if (leaveUndoKeysToWindow(event))
        return false;
    return QTextEdit::event(event);
}

void GrowingTextEdit::changeEvent(QEvent* event)
{
    // The clone carries the old font, and the text need not change with it, so contentsChanged
    // cannot be relied on to clear it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetMeasurements();
    QTextEdit::changeEvent(event);
}

void GrowingTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT caretMoved();
}

} // namespace vellory::app

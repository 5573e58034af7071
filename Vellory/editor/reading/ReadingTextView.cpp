/*
 * Shows the built text in a read-only editor that grows to its full height and leaves scrolling to
 * the page around it. A document unequal to the last one leads to a rebuild, which swaps in a
 * whole new QTextDocument and carries over the width and the reader's place. Later news about a
 * picture either lays out its places again or, if it proves unreadable, rebuilds the text. A link
 * opens only when press and release form one click on it, so the press is remembered until the
 * release.
 */
#include "editor/reading/ReadingTextView.h"

#include "editor/reading/ReadingLinks.h"
#include "editor/reading/ReadingPictureHandler.h"
#include "editor/reading/ReadingPictures.h"
#include "editor/reading/ReadingText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vellory::app {

ReadingTextView::ReadingTextView(ReadingPictures* pictures, QWidget* parent)
    : QTextEdit(parent)
    , pictures_(pictures)
    , handler_(new ReadingPictureHandler(pictures, this))
    , openLink_([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setReadOnly(true);
    // Selected with the mouse and copied with the keys, as a page is read: no caret.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Key presses reach only the widget with the focus, so copying needs the text to accept it.
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves arrive only while a button is held, and the pointer would not change
    // over a link.
    viewport()->setMouseTracking(true);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (pictures)
        connect(pictures, &ReadingPictures::changed, this, &ReadingTextView::pictureChanged);
}

void ReadingTextView::setReadingDocument(const ReadingDocument& document)
{
    if (shown_ && *shown_ == document)
        return;
    // Stored first, because rebuild() reads the document from shown_.
    shown_ = document;
    rebuild();
}

void ReadingTextView::rebuild()
{
    // The place and the width belong to the old document and are read before it is replaced.
    const int kept = textCursor().selectionStart();
    const qreal width = document()->textWidth();
    auto text = ReadingText::make(*shown_, pictures_);
    // Registered before the width is set, as layout asks the handler for the size of each picture.
    text.text->documentLayout()->registerHandler(ReadingText::pictureObjectType, handler_);
    if (width > 0)
        text.text->setTextWidth(width);
    placed_ = std::move(text.pictures);
    // The first text replaces the editor's own document, which the editor deletes itself.
    QPointer<QTextDocument> old = document();
    auto* made = text.text.release();
    made->setParent(this);
    setDocument(made);
    // The pointer is null if setDocument() has already deleted the old document. Texts made here
    // have this view as parent and are deleted now rather than piling up until the view goes.
    if (old && old->parent() == this)
        delete old.data();
    QTextCursor caret(made);
    // characterCount() includes the final block separator, so the last valid position is one less:
    // in a text with a count of 120, a kept place of 300 becomes 119. An empty text has a count of
    // 1 and gives 0.
    caret.setPosition(std::min(kept, made->characterCount() - 1));
    setTextCursor(caret);
    ++builds_;
    updateGeometry();
    // Emitted last, when the new document, caret and picture places are all set.
    Q_EMIT textRebuilt();
}

void ReadingTextView::revealCursor(const QWidget* cover)
{
    QAbstractScrollArea* page = nullptr;
    // The search starts at the parent, since this view is a scroll area itself.
    for (auto* above = parentWidget(); above && !page; above = above->parentWidget())
        page = qobject_cast<QAbstractScrollArea*>(above);
    if (!page || !page->viewport()->isAncestorOf(this)) {
        ensureCursorVisible();
        return;
    }
    // The caret's rectangle joined with that of the selection's start, so that both ends count
    // when the caret is at the end.
    auto shown = cursorRect(textCursor());
    QTextCursor start(document());
    start.setPosition(textCursor().selectionStart());
    shown = shown.united(cursorRect(start));
    const QRect inPage(viewport()->mapTo(page->viewport(), shown.topLeft()), shown.size());
    const int height = page->viewport()->height();
    // Mapped through global coordinates, as the cover need not share a parent with the page's
    // viewport.
    const bool covered = cover && cover->isVisible()
        && QRect(page->viewport()->mapFromGlobal(cover->mapToGlobal(QPoint())), cover->size())
               .intersects(inPage);
    if (inPage.top() >= 0 && inPage.bottom() < height && !covered)
        return;
    auto* bar = page->verticalScrollBar();
    // With a viewport 600 high and the selection's centre at 900, the bar moves on by 600 and the
    // centre lands at 300. setValue() keeps the result within the bar's range.
    bar->setValue(bar->value() + inPage.center().y() - height / 2);
}

void ReadingTextView::pictureChanged(const QString& file)
{
    const auto state = pictures_->size(file).state;
    bool shown = false;
    for (const auto& place : placed_) {
        if (place.file != file)
            continue;
        shown = true;
        // Unreadable after all: the text goes without it, as if it had been known at once.
        if (state == ReadingPictures::State::unreadable) {
            // The rebuild replaces placed_, the very list this loop runs over, so the method has
            // to return at once.
            rebuild();
            return;
        }
        // The same file may stand in several places; each is marked, and its size is then asked
        // for again.
        document()->markContentsDirty(place.position, 1);
    }
    if (shown) {
        updateGeometry();
        viewport()->update();
    }
}

// Measuring sets the document's width and leaves it there. The comparison spares a new layout when
// the width is unchanged. The height is rounded up, 1203.2 to 1204, so the last line is not cut
// off.
int ReadingTextView::heightForWidth(int width) const
{
    auto* text = document();
    if (text->textWidth() != width)
        text->setTextWidth(width);
    return static_cast<int>(std::ceil(text->documentLayout()->documentSize().height()));
}

// The height is measured at the width the text already has, so asking for a hint does not wrap it
// anew. Before the first layout textWidth() is not positive and the default column stands in.
QSize ReadingTextView::sizeHint() const
{
    const qreal width = document()->textWidth();
    const int shown = width > 0 ? static_cast<int>(width) : ReadingText::defaultColumnWidth;
    return {ReadingText::defaultColumnWidth, heightForWidth(shown)};
}

QSize ReadingTextView::minimumSizeHint() const
{
    return {0, 0};
}

void ReadingTextView::mousePressEvent(QMouseEvent* event)
{
    pressedLink_ = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    pressedAt_ = event->position().toPoint();
    QTextEdit::mousePressEvent(event);
}

void ReadingTextView::mouseMoveEvent(QMouseEvent* event)
{
    // The base class goes first, so the pointer shape set below is the one that stays.
    QTextEdit::mouseMoveEvent(event);
    const bool overLink = !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void ReadingTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class settles the selection first, as hasSelection() is asked below.
    QTextEdit::mouseReleaseEvent(event);
    const auto position = event->position().toPoint();
    const bool click = (position - pressedAt_).manhattanLength() < QApplication::startDragDistance();
    // Taken out and cleared in one step, so one press can open a link once at most.
    const auto link = std::exchange(pressedLink_, QString());
    if (event->button() != Qt::LeftButton || !click || link.isEmpty() || anchorAt(position) != link
        || textCursor().hasSelection())
        return;
    // Only what the text made a link gets here; checked again all the same.
    const auto url = ReadingLinks::linkTarget(link);
    if (url.isValid() && openLink_)
        openLink_(url);
}

bool ReadingTextView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto link = anchorAt(help->pos());
        if (link.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QUrl(link).toDisplayString(), viewport());
        // Handled here for the whole viewport, so the base class does not show a tip of its own.
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

} // namespace vellory::app

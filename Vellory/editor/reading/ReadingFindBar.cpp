/*
 * Finds the field's text in the reading text and moves that text's own selection through the
 * matches. open() notes where the reader stood; search() rebuilds the match list whenever the
 * field changes or the text is rebuilt under a visible bar, then selects a match from that place
 * on. next() and previous() step through the list, and select() keeps the index, the status and
 * the text's cursor in step. The text is held by a guarded pointer, so once it is gone searches
 * simply find nothing.
 */
#include "editor/reading/ReadingFindBar.h"

#include "editor/reading/ReadingTextView.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace vellory::app {

namespace {

QToolButton* symbolButton(const QString& symbol, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(
        QIcon(Symbols::pixmap(symbol, 14, Palette::muted(), QFont::Normal, parent->devicePixelRatioF())));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // Clicking a button leaves the keyboard in the field, whose key presses drive the bar.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

} // namespace

ReadingFindBar::ReadingFindBar(ReadingTextView& text, QWidget* parent)
    : QFrame(parent)
    , text_(&text)
    , field_(new QLineEdit(this))
    , status_(new QLabel(this))
    , previous_(
          symbolButton(QStringLiteral("chevron.up"), QStringLiteral("Previous match (Shift+Enter)"), this))
    , next_(symbolButton(QStringLiteral("chevron.down"), QStringLiteral("Next match (Enter)"), this))
    , close_(symbolButton(QStringLiteral("xmark"), QStringLiteral("Close (Escape)"), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* icon = new QLabel(this);
    icon->setPixmap(Symbols::pixmap(
        QStringLiteral("magnifyingglass"), 14, Palette::muted(), QFont::Normal, devicePixelRatioF()));
    field_->setFrame(false);
    field_->setFont(sansFont(13));
    field_->setPlaceholderText(QStringLiteral("Find in text"));
    field_->setClearButtonEnabled(false);
    field_->setMinimumWidth(160);
    field_->installEventFilter(this);
    status_->setFont(sansFont(12));
    status_->setTextFormat(Qt::PlainText);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the longest status, so the bar keeps its size while the reader types.
    status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(QStringLiteral("No matches")));
    Palette::setTextColor(*status_, Palette::muted());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 5, 6, 5);
    layout->setSpacing(6);
    layout->addWidget(icon);
    layout->addWidget(field_, 1);
    layout->addWidget(status_);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(close_);

    connect(field_, &QLineEdit::textChanged, this, &ReadingFindBar::search);
    connect(previous_, &QToolButton::clicked, this, &ReadingFindBar::previous);
    connect(next_, &QToolButton::clicked, this, &ReadingFindBar::next);
    connect(close_, &QToolButton::clicked, this, &ReadingFindBar::close);
    connect(&text, &ReadingTextView::textRebuilt, this, [this] {
        // A hidden bar must not move the text's cursor; open() searches afresh anyway.
        if (isVisible())
            search();
    });
    showStatus();
    hide();
}

void ReadingFindBar::open()
{
    // Taken before search() moves the selection. It then stays fixed while the reader types, so a
    // longer word is sought from the same place and not from the last match.
    if (text_)
        origin_ = text_->textCursor().selectionStart();
    show();
    raise();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    // Selecting the field's text does not emit textChanged, so a word left from last time has to
    // be searched here.
    search();
}

void ReadingFindBar::close()
{
    hide();
    if (!text_)
        return;
    // The reader's place stays, without the match's highlight.
    auto place = text_->textCursor();
    // Moving without KeepAnchor drops the selection and leaves a bare caret.
    place.setPosition(place.selectionStart());
    text_->setTextCursor(place);
    text_->setFocus(Qt::OtherFocusReason);
}

QString ReadingFindBar::status() const
{
    if (field_->text().isEmpty())
        return {};
    if (matches_.empty())
        return QStringLiteral("No matches");
    // The index counts from zero: current_ 2 among seven matches reads "3 of 7".
    return QStringLiteral("%1 of %2").arg(current_ + 1).arg(matches_.size());
}

void ReadingFindBar::search()
{
    matches_.clear();
    current_ = -1;
    const QString wanted = field_->text();
    if (text_ && !wanted.isEmpty()) {
        // Positions in the plain text are positions in the document: every separator is one character.
        const QString plain = text_->document()->toPlainText();
        // Each search resumes after the whole match, so matches do not overlap: "aa" in "aaaa" is
        // found at 0 and 2. The check for an empty field above matters here, as an empty word
        // would never move the position on.
        for (qsizetype at = plain.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
             at = plain.indexOf(wanted, at + wanted.size(), Qt::CaseInsensitive))
            matches_.push_back(static_cast<int>(at));
    }
    if (!matches_.empty()) {
        // The binary search relies on the starts being in ascending order. With matches at 5, 40
        // and 90, an origin of 50 gives index 2; an origin of 95 is past them all and goes round
        // to 0.
        const auto from = std::lower_bound(matches_.begin(), matches_.end(), origin_);
        select(from == matches_.end() ? 0 : static_cast<int>(from - matches_.begin()));
    }
    showStatus();
}

void ReadingFindBar::next()
{
    if (!matches_.empty())
        select((current_ + 1) % static_cast<int>(matches_.size()));
}

void ReadingFindBar::previous()
{
    if (!matches_.empty()) {
        const int count = static_cast<int>(matches_.size());
        // Adding the count keeps the remainder from going negative: from the first of three, (0 -
        // 1 + 3) % 3 is 2, the last.
        select((current_ - 1 + count) % count);
    }
}

void ReadingFindBar::select(int index)
{
    current_ = index;
    showStatus();
    if (!text_)
        return;
    // The index must lie within matches_; the callers check that the list is not empty.
    const int start = matches_[static_cast<std::size_t>(index)];
    QTextCursor match(text_->document());
    match.setPosition(start);
    match.setPosition(start + static_cast<int>(field_->text().size()), QTextCursor::KeepAnchor);
    text_->setTextCursor(match);
    text_->revealCursor(this);
}

void ReadingFindBar::showStatus()
{
    status_->setText(status());
    // With a single match, stepping would only land on it again.
    previous_->setEnabled(matches_.size() > 1);
    next_->setEnabled(matches_.size() > 1);
}

bool ReadingFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                previous();
            else
                next();
            // Handled keys stop here and do not reach the field.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ReadingFindBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, wholly inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, Palette::paper());
    painter.setPen(QPen(Palette::line(), 1));
    painter.drawPath(shape);
}

} // namespace vellory::app

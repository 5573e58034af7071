/*
 * Swaps a label and a text field in the same place. A press on the label or a key on the widget
 * itself starts the editing, and the event filter on the field ends it. Typed text goes out
 * through committed and is not stored here: text_ changes only in setText, so the owner has to
 * pass the text back for the label to show it. editing_ decides which of the two is up and makes
 * repeated starts and ends harmless.
 */
#include "widgets/EditableTitle.h"

#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vellory::app {

EditableTitle::EditableTitle(const QString& placeholder, int size, QWidget* parent)
    : QWidget(parent)
    , placeholder_(placeholder)
    , label_(plainLabel({}, this))
    , field_(new GrowingTextEdit(1, this))
{
    QFont font = sansFont(size, QFont::DemiBold);
    // At size 30 the letters stand 0.6 closer together.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.02 * size);
    label_->setFont(font);
    label_->setWordWrap(true);
    label_->setCursor(Qt::PointingHandCursor);
    label_->setToolTip(QStringLiteral("Click to rename"));
    label_->setForegroundRole(QPalette::WindowText);
    // Label and field get the mouse and key events first, so this widget watches them through
    // eventFilter.
    label_->installEventFilter(this);
    field_->setFont(font);
    field_->setPlaceholderText(placeholder);
    field_->setTabChangesFocus(true);
    field_->installEventFilter(this);
    field_->hide();
    // Holds the keyboard focus between renames; Space or Return renames again.
    setFocusPolicy(Qt::ClickFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label_);
    layout->addWidget(field_);
    connect(field_, &GrowingTextEdit::textEdited, this, [this](const QString& draft) { Q_EMIT committed(draft); });
    showLabel();
}

void EditableTitle::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    showLabel();
    // A hidden field is left alone; beginEditing loads it with the text of that moment.
    if (editing_)
        field_->syncText(text);
}

void EditableTitle::setPlaceholder(const QString& placeholder)
{
    if (placeholder == placeholder_)
        return;
    placeholder_ = placeholder;
    field_->setPlaceholderText(placeholder);
    showLabel();
}

void EditableTitle::showLabel()
{
    const bool empty = text_.isEmpty();
    label_->setText(empty ? placeholder_ : text_);
    label_->setAccessibleName(empty ? placeholder_ : text_);
    Palette::setTextColor(*label_, empty ? Palette::muted() : Palette::ink());
}

void EditableTitle::beginEditing()
{
    if (editing_)
        return;
    editing_ = true;
    field_->syncText(text_);
    label_->hide();
    field_->show();
    Q_EMIT editingChanged(true);
    // Once the field is shown and laid out.
    QTimer::singleShot(0, field_, [this] {
        // The editing may have ended again before this turn of the event loop came.
        if (!editing_)
            return;
        field_->setFocus(Qt::MouseFocusReason);
        field_->moveCursor(QTextCursor::End);
    });
}

void EditableTitle::endEditing()
{
    if (!editing_)
        return;
    // Cleared before the focus moves, so that the FocusOut this causes does not queue another
    // ending.
    editing_ = false;
    // Hiding the focused field would hand the focus to the next field in the window.
    if (field_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    field_->hide();
    label_->show();
    Q_EMIT editingChanged(false);
}

void EditableTitle::keyPressEvent(QKeyEvent* event)
{
    // Keys that the field ignores travel up to this widget, so they must not count as a new start
    // while editing.
    if (!editing_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        beginEditing();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool EditableTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
        beginEditing();
        return true;
    }
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ended before submitted goes out, so a slot finds the label back and can move the
            // focus without the field's FocusOut handling getting in the way.
            endEditing();
            Q_EMIT submitted();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            endEditing();
            return true;
        }
    }
    // Looked at again a turn later, when the focus has settled: if the field has it back by then,
    // the editing goes on. The event itself is passed on, since the field needs it too.
    if (watched == field_ && event->type() == QEvent::FocusOut && editing_)
        QTimer::singleShot(0, this, [this] {
            if (!field_->hasFocus())
                endEditing();
        });
    return QWidget::eventFilter(watched, event);
}

} // namespace vellory::app

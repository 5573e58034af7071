/*
 * Turns typed text into a length in millimetres and announces it once per edit. Typing sets a
 * flag; Return, the end of editing or a loss of focus runs a commit, which clears the flag, reads
 * and clamps the text, shows the stored number again and emits. A value set from outside uses the
 * same display step but emits nothing.
 */
#include "book/MillimetreField.h"

#include "widgets/Formatting.h"
#include "widgets/WindowUndoKeys.h"

#include <QSignalBlocker>

#include <algorithm>

namespace vellory::app {

MillimetreField::MillimetreField(ClosedRange<double> range, QWidget* parent)
    : QLineEdit(parent)
    , range_(range)
{
    setPlaceholderText(QStringLiteral("mm"));
    setAccessibleName(QStringLiteral("mm"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(58);
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    keepNoOwnUndo(*this);
    // Each of them commits once at most: only an edit since the last commit writes.
    connect(this, &QLineEdit::returnPressed, this, &MillimetreField::commit);
    connect(this, &QLineEdit::editingFinished, this, &MillimetreField::commit);
    show(value_);
}

std::optional<double> MillimetreField::readClamped(const QString& text, ClosedRange<double> range)
{
    const auto number = readNumber(text);
    if (!number)
        return std::nullopt;
    // With a range of 50 to 500, 12 and 50 give 50, and 700 gives 500.
    if (*number <= range.lowest)
        return range.lowest;
    return std::min(*number, range.highest);
}

void MillimetreField::setValue(double millimetres)
{
    if (edited_ && millimetres == value_)
        return;
    value_ = millimetres;
    edited_ = false;
    show(millimetres);
}

void MillimetreField::show(double millimetres)
{
    const auto text = millimetreText(millimetres);
    if (text == this->text())
        return;
    // setText moves the cursor to the end, so the caret is read first and put back, no further
    // than the new text reaches.
    const QSignalBlocker blocker(this);
    const int caret = cursorPosition();
    setText(text);
    if (hasFocus())
        setCursorPosition(std::min(caret, static_cast<int>(text.size())));
}

void MillimetreField::commit()
{
    if (!edited_)
        return;
    // Cleared before the signal goes out, so the second signal of a Return press, or a focus
    // change caused by a slot, finds nothing left to write.
    edited_ = false;
    const auto written = readClamped(text(), range_);
    if (!written) {
        show(value_);
        return;
    }
    value_ = *written;
    show(value_);
    Q_EMIT valueWritten(*written);
}

void MillimetreField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // QLineEdit holds editingFinished back when the focus goes to another window or a popup, so
    // those cases commit here.
    commit();
}

bool MillimetreField::event(QEvent* event)
{
    if (leaveUndoKeysToWindow(event))
        return false;
    return QLineEdit::event(event);
}

} // namespace vellory::app

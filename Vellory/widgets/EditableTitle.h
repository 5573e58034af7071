#pragma once

#include <QWidget>

class QLabel;

namespace vellory::app {

class GrowingTextEdit;

// A title that the author renames in place: the text (or the placeholder, in Palette.muted) in
// sansFont semibold with a letter spacing of -2 % of its size; a click turns it into a field in
// the same face. Every change of the field is committed at once (committed); Return ends the
// editing and then submits, Escape and leaving the field end it. Ending the editing writes
// nothing, since everything typed is committed already.
class EditableTitle : public QWidget {
    Q_OBJECT

public:
    EditableTitle(const QString& placeholder, int size, QWidget* parent = nullptr);

    // From the binding; while editing, the field takes it as a value from elsewhere.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Shown while the title is empty, and as the field's prompt.
    void setPlaceholder(const QString& placeholder);
    const QString& placeholder() const { return placeholder_; }
    bool isEditing() const { return editing_; }

    void beginEditing();
    void endEditing();

    QLabel* label() const { return label_; }
    GrowingTextEdit* field() const { return field_; }

Q_SIGNALS:
    void committed(const QString& text);
    void submitted();
    // The field came up, or went back to the text.
    void editingChanged(bool editing);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLabel();

    QString text_;
    QString placeholder_;
    bool editing_ = false;
    QLabel* label_;
    GrowingTextEdit* field_;
};

} // namespace vellory::app

#pragma once

#include <QTextDocument>
#include <QTextEdit>

#include <memory>
#include <vector>

namespace vellory::app {

// A borderless plain-text field that grows with its text instead of scrolling: at least
// `minimumLines` lines tall, with no upper limit, its height for a width passed up through
// heightForWidth. It keeps no undo of its own: Undo and Redo go to the window, which undoes
// through the store.
//
// textEdited tells only the author's changes; a text set with syncText tells nothing.
class GrowingTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit GrowingTextEdit(int minimumLines, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // Space added below every line, in pixels.
    void setLineSpacing(qreal spacing);
    // The value from elsewhere (the store's notice). The same text leaves the field alone;
    // another replaces it, the caret and the selection kept where they still fit.
    void syncText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textEdited(const QString& text);
    // The caret moved without an edit, or the field lost the focus: the next typing is a new
    // burst.
    void caretMoved();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showText(const QString& text);
    void documentChanged();
    void cursorMoved();
    int minimumHeight() const;
    int frameHeight() const;
    qreal textHeight(int textWidth) const;
    void forgetMeasurements();

    // The text's height at the last few widths asked for: a layout asks for the same widths over
    // and over, and each new width lays the whole text out again. Emptied when the text or the
    // font changes.
    struct MeasuredHeight {
        int textWidth;
        qreal height;
    };
    mutable std::vector<MeasuredHeight> measured_;
    // A copy of the text laid out at the widths asked for. Kept with the text: laying it out again
    // at another width reuses its shaped glyphs, where a fresh copy shapes every line anew.
    mutable std::unique_ptr<QTextDocument> measuring_;

    int minimumLines_;
    qreal lineSpacing_ = 0;
    bool syncing_ = false;
    QString lastText_;
};

} // namespace vellory::app

#pragma once

#include <QKeyEvent>
#include <QPointer>
#include <QTextBlockFormat>
#include <QTextEdit>

#include <string>
#include <string_view>

namespace vellory::app {

class BlockEditorController;
struct BlockStyle;
struct TextReplacement;

// Letters, digits, marks and spaces without a command key: typing that a caret waiting elsewhere
// takes over.
bool isPlainTyping(const QKeyEvent& key);

// A block's one editing widget: plain text without frame, scroll bars or background, as tall as its
// text. It is bound to one block of its controller's section and writes into that block only, at
// every keystroke, through the store's typing path; a change of the block made anywhere else shows
// at once, the caret and selection kept where they were.
//
// Its text leaves it exactly as typed: paragraph breaks read as "\n", no-break spaces and line
// separators stay what they are. Positions are UTF-16 code units, as the store counts them. It keeps
// no undo of its own: the window's Undo and Redo reach the store from here too.
class BlockTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit BlockTextEdit(QWidget* parent = nullptr);

    // Shows the block's text and writes into that block from now on. True when the text shown
    // changed.
    bool bind(BlockEditorController* controller, std::string blockID, std::string_view text);
    const std::string& blockID() const { return blockID_; }
    // The block's text after a change anywhere. Shown unless it is what this field last wrote or
    // showed, so text typed here is never overwritten by its own echo. True when it was shown.
    bool adoptStoreText(std::string_view text);

    QString text() const;
    std::string utf8Text() const { return text().toStdString(); }
    int textLength() const;
    void placeCaret(int position);
    // Typed at the caret, as if from the keyboard.
    void insertTyping(const QString& text);
    // A line break inside the block's text (a QTextEdit's own Shift+Return would put U+2028).
    void insertLineFeed();
    // Replaces a range of the text as one edit, written to the store like typing, and selects
    // what the replacement says.
    void replaceText(const TextReplacement& replacement);
    // Writes what the field shows into its block when the store does not have it yet.
    void syncToStore() { writeIfUnsynced(); }

    // An input method is composing text here.
    bool hasPreedit() const;
    // Whether the caret is on the first (last) line the text is laid out in.
    bool caretOnFirstLine() const;
    bool caretOnLastLine() const;

    // The look of the block's kind. Its line spacing and alignment are formats of every paragraph
    // of the text, new ones included, set outside any undo.
    void applyStyle(const BlockStyle& style);
    qreal lineSpacing() const { return lineSpacing_; }

    // The height the text takes at the width, in whole pixels: the widget's own height, which
    // includes the spacing after the last line.
    int heightForWidth(int width) const override;
    // The same without the spacing after the last line: where the next thing may start.
    int textHeightForWidth(int width) const;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The text's height changed: the row around it lays out again.
    void heightChanged();

protected:
    // Whatever pastes here (Ctrl+V, the context menu, the middle button, the Edit menu, dropped
    // text) goes through the controller's one paste path; a dropped file inserts its text as plain
    // text.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The text edit's own menu, its Undo and Redo the window's.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Stops drawing the caret, as when the field loses the focus.
    void hideCaret();
    void clearSelection();
    void showText(const QString& text);
    QTextBlockFormat blockFormat() const;
    void applyBlockFormats();
    void documentEdited();
    void writeIfUnsynced();

    QPointer<BlockEditorController> controller_;
    std::string blockID_;
    // The block's text as this field last wrote it or took it from the store.
    std::string lastSynced_;
    // Set while the field changes its own text or formats: nothing the author typed.
    bool updating_ = false;
    // Set while a drop inserts its text.
    bool dropping_ = false;
    // Set while the selection may be dragged out of the field, and moved out of it.
    bool draggingOut_ = false;
    int blockCount_ = 1;
    qreal lineSpacing_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

} // namespace vellory::app

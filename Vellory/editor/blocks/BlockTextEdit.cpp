#include "editor/blocks/BlockTextEdit.h"

#include "core/AppModel.h"
#include "core/Keys.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockKeyFilter.h"
#include "editor/blocks/BlockStyle.h"
#include "editor/blocks/Emphasis.h"
#include "editor/blocks/PicturePaste.h"
#include "platform/UndoManager.h"
#include "platform/text/Text.h"
#include "store/LibraryStore.h"
#include "widgets/Palette.h"
#include "widgets/WindowUndoKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace vellory::app {

bool isPlainTyping(const QKeyEvent& key)
{
    if (key.text().isEmpty()
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return std::all_of(key.text().cbegin(), key.text().cend(),
        [](QChar c) { return c.isPrint() || c.isSurrogate() || c == QChar::Nbsp; });
}

BlockTextEdit::BlockTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    connect(document(), &QTextDocument::contentsChanged, this, &BlockTextEdit::documentEdited);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        updateGeometry();
        Q_EMIT heightChanged();
    });
}

bool BlockTextEdit::bind(BlockEditorController* controller, std::string blockID, std::string_view text)
{
    if (controller != controller_ && controller != nullptr)
        installEventFilter(controller->keyFilter());
    controller_ = controller;
    blockID_ = std::move(blockID);
    if (text == lastSynced_ && utf8Text() == text)
        return false;
    lastSynced_ = std::string(text);
    showText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    setTextCursor(QTextCursor(document()));
    return true;
}

bool BlockTextEdit::adoptStoreText(std::string_view text)
{
    if (vellory::text::canonicallyEqual(text, lastSynced_))
        return false;
    lastSynced_ = std::string(text);
    const auto cursor = textCursor();
    const auto anchor = cursor.anchor();
    const auto position = cursor.position();
    showText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const auto length = textLength();
    auto restored = textCursor();
    restored.setPosition(std::min(anchor, length));
    restored.setPosition(std::min(position, length), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    return true;
}

void BlockTextEdit::showText(const QString& text)
{
    // One edit, with the paragraphs' format given as they are made: the text is laid out (and
    // its names tinted) once.
    updating_ = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(blockFormat());
    cursor.insertText(text);
    cursor.endEditBlock();
    blockCount_ = document()->blockCount();
    updating_ = false;
}

QTextBlockFormat BlockTextEdit::blockFormat() const
{
    QTextBlockFormat format;
    format.setLineHeight(lineSpacing_, QTextBlockFormat::LineDistanceHeight);
    format.setAlignment(alignment_);
    return format;
}

QString BlockTextEdit::text() const
{
    auto raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

int BlockTextEdit::textLength() const
{
    return document()->characterCount() - 1;
}

void BlockTextEdit::placeCaret(int position)
{
    auto cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, textLength()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void BlockTextEdit::insertTyping(const QString& text)
{
    textCursor().insertText(text);
}

void BlockTextEdit::insertLineFeed()
{
    textCursor().insertText(QStringLiteral("\n"));
}

void BlockTextEdit::replaceText(const TextReplacement& replacement)
{
    if (isReadOnly())
        return;
    auto cursor = textCursor();
    cursor.beginEditBlock();
    cursor.setPosition(std::clamp(replacement.from, 0, textLength()));
    cursor.setPosition(
        std::clamp(replacement.from + replacement.length, 0, textLength()), QTextCursor::KeepAnchor);
    cursor.insertText(replacement.text);
    cursor.endEditBlock();
    cursor.setPosition(std::clamp(replacement.selectionStart, 0, textLength()));
    cursor.setPosition(std::clamp(replacement.selectionStart + replacement.selectionLength, 0, textLength()),
        QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool BlockTextEdit::hasPreedit() const
{
    const auto* layout = textCursor().block().layout();
    return layout != nullptr && !layout->preeditAreaText().isEmpty();
}

namespace {

// The line of its paragraph the position is laid out in, and how many lines the paragraph has.
std::pair<int, int> lineOf(const QTextDocument& document, const QTextBlock& block, int position)
{
    // Asking for the paragraph's rectangle lays it out when it is not yet.
    document.documentLayout()->blockBoundingRect(block);
    const auto* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0)
        return {0, 1};
    const auto line = layout->lineForTextPosition(position - block.position());
    return {line.isValid() ? line.lineNumber() : 0, layout->lineCount()};
}

} // namespace

bool BlockTextEdit::caretOnFirstLine() const
{
    const auto cursor = textCursor();
    const auto block = cursor.block();
    if (block != document()->firstBlock())
        return false;
    return lineOf(*document(), block, cursor.position()).first == 0;
}

bool BlockTextEdit::caretOnLastLine() const
{
    const auto cursor = textCursor();
    const auto block = cursor.block();
    if (block != document()->lastBlock())
        return false;
    const auto [line, count] = lineOf(*document(), block, cursor.position());
    return line == count - 1;
}

void BlockTextEdit::applyStyle(const BlockStyle& style)
{
    lineSpacing_ = style.lineSpacing;
    alignment_ = style.alignment;
    auto colors = palette();
    colors.setColor(QPalette::Text, style.color);
    colors.setColor(QPalette::PlaceholderText, Palette::muted());
    setPalette(colors);
    setPlaceholderText(style.placeholder);
    updating_ = true;
    setFont(style.font);
    applyBlockFormats();
    updating_ = false;
}

void BlockTextEdit::applyBlockFormats()
{
    const bool wasUpdating = std::exchange(updating_, true);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(blockFormat());
    updating_ = wasUpdating;
}

void BlockTextEdit::documentEdited()
{
    if (updating_)
        return;
    if (document()->blockCount() != blockCount_) {
        blockCount_ = document()->blockCount();
        applyBlockFormats();
    }
    writeIfUnsynced();
}

void BlockTextEdit::writeIfUnsynced()
{
    if (!controller_)
        return;
    auto current = utf8Text();
    if (current == lastSynced_)
        return;
    // Set first: the store's notice of this very write comes back before the call returns.
    auto previous = std::exchange(lastSynced_, current);
    if (!controller_->writeTypedText(blockID_, std::move(current), draggingOut_))
        lastSynced_ = std::move(previous);
}

int BlockTextEdit::heightForWidth(int width) const
{
    if (std::abs(document()->textWidth() - width) < 0.5)
        return static_cast<int>(std::ceil(document()->size().height()));
    std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(width);
    return static_cast<int>(std::ceil(measured->size().height()));
}

int BlockTextEdit::textHeightForWidth(int width) const
{
    return heightForWidth(width) - static_cast<int>(std::round(lineSpacing_));
}

QSize BlockTextEdit::sizeHint() const
{
    return {QTextEdit::sizeHint().width(), heightForWidth(width())};
}

QSize BlockTextEdit::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

bool BlockTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return QTextEdit::canInsertFromMimeData(source)
        || (source && controller_ && mayHoldPicture(*source) && controller_->picturesAllowed());
}

void BlockTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly())
        return;
    // Dropped text is pasted text: several paragraphs make blocks. A dropped file is no paste.
    const bool pastes = !dropping_ || !mayHoldPicture(*source);
    if (pastes && controller_ && controller_->keyCommands().paste(*this, *source))
        return;
    // Plain text only: a block's text holds its Markdown as written, never as formatting.
    insertPlainText(source->text());
}

void BlockTextEdit::dropEvent(QDropEvent* event)
{
    // The caret goes where the text lands, and what lands there is written as the author's own.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QScopedValueRollback dropping(dropping_, true);
    QTextEdit::dropEvent(event);
}

bool BlockTextEdit::event(QEvent* event)
{
    // The text edit claims Undo and Redo for itself; here they belong to the window, which undoes
    // through the store.
    if (leaveUndoKeysToWindow(event))
        return false;
    return QTextEdit::event(event);
}

void BlockTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (controller_ && controller_->holdsTypingFor(blockID_) && isPlainTyping(*event)) {
        controller_->holdTyping(event->text());
        event->accept();
        return;
    }
    const auto revision = document()->revision();
    const auto cursor = textCursor();
    QTextEdit::keyPressEvent(event);
    // The text edit turns its caret on after every key it handles, even one (a paste of several
    // paragraphs) that took the focus to another block: it would stay drawn here, not blinking.
    if (!hasFocus())
        hideCaret();
    const auto after = textCursor();
    if (controller_ && document()->revision() == revision
        && (after.position() != cursor.position() || after.anchor() != cursor.anchor()))
        controller_->caretMovedWithoutTyping();
}

void BlockTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (controller_ && controller_->holdsTypingFor(blockID_) && event->preeditString().isEmpty()
        && !event->commitString().isEmpty()) {
        controller_->holdTyping(event->commitString());
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void BlockTextEdit::mousePressEvent(QMouseEvent* event)
{
    QTextEdit::mousePressEvent(event);
    if (controller_)
        controller_->caretMovedWithoutTyping();
}

void BlockTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    {
        // A drag of the selection runs from here until it is dropped, and a move takes the
        // selection out of the text after that.
        const QScopedValueRollback dragging(draggingOut_, true);
        QTextEdit::mouseMoveEvent(event);
    }
    // The drag took the button's release: the text edit is told, or its scrolling timer, started
    // once the field shrank under the pointer, would start another drag.
    if ((event->buttons() & Qt::LeftButton) && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
            event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
        QTextEdit::mouseReleaseEvent(&release);
    }
    if (!hasFocus())
        clearSelection();
}

void BlockTextEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (!controller_)
        return;
    controller_->setFocus(EditorFocus::block(blockID_));
    // Text typed while the focus was said to be elsewhere goes in now.
    writeIfUnsynced();
}

void BlockTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // The field keeps the page's focus while a menu is open or another window is in front.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Only the field with the focus shows a selection, the one Copy takes; a selection dragged
    // out is kept until its drop has taken it, and while the menu bar has the keys.
    if (!draggingOut_ && event->reason() != Qt::MenuBarFocusReason)
        clearSelection();
    if (controller_ && controller_->focus() && controller_->focus()->isBlock(blockID_))
        controller_->setFocus(std::nullopt);
}

void BlockTextEdit::clearSelection()
{
    if (auto cursor = textCursor(); cursor.hasSelection()) {
        cursor.clearSelection();
        setTextCursor(cursor);
    }
}

void BlockTextEdit::hideCaret()
{
    QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
    QTextEdit::focusOutEvent(&lost);
}

namespace {

// The text edit's menu items, by the names it gives them, and their commands.
constexpr std::pair<const char*, KeyCommand> menuCommands[] = {
    {"edit-undo", KeyCommand::undo},
    {"edit-redo", KeyCommand::redo},
    {"edit-cut", KeyCommand::cut},
    {"edit-copy", KeyCommand::copy},
    {"edit-paste", KeyCommand::paste},
    {"select-all", KeyCommand::selectAll},
};

} // namespace

void BlockTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto undoManager = controller_ ? controller_->model().store().undoManager() : nullptr;
    for (auto* action : menu->actions()) {
        const auto name = action->objectName();
        const auto command = std::find_if(std::begin(menuCommands), std::end(menuCommands),
            [&name](const auto& item) { return name == QLatin1String(item.first); });
        if (command == std::end(menuCommands))
            continue;
        // Every item shows its key: the text edit leaves out those the window's menu also has.
        action->setText(action->text().section(QLatin1Char('\t'), 0, 0) + QLatin1Char('\t')
            + keyOf(command->second).toString(QKeySequence::NativeText));
        if (command->second != KeyCommand::undo && command->second != KeyCommand::redo)
            continue;
        // The field keeps no undo of its own: these are the window's, through the store.
        const bool undoing = command->second == KeyCommand::undo;
        action->disconnect();
        action->setEnabled(undoManager && (undoing ? undoManager->canUndo() : undoManager->canRedo()));
        connect(action, &QAction::triggered, this, [undoManager, undoing] {
            if (undoing && undoManager->canUndo())
                undoManager->undo();
            else if (!undoing && undoManager->canRedo())
                undoManager->redo();
        });
    }
    menu->popup(event->globalPos());
}

} // namespace vellory::app

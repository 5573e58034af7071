#pragma once

#include "editor/blocks/BlockKeyCommands.h"
#include "editor/blocks/Caret.h"
#include "editor/blocks/EditorFocus.h"
#include "model/records/Block.h"
#include "model/records/CowList.h"
#include "model/records/Project.h"
#include "model/tree/BlockPlacement.h"
#include "platform/tasks/MainQueue.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace vellory::app {

class AppModel;
class BlockKeyFilter;
class BlockTextEdit;

// The spine of one section page: mirrors which field has the keyboard focus, holds the comment
// composer's draft and the blocks to scroll to and to flash, places the caret in a block's field
// once that field exists, and runs the block operations of the rows, gutters, header and page.
// It never changes a project itself: every change is a named operation of the store, and every
// failure ends in the model's actionError.
//
// Lives on the main thread as long as its page. Its deferred work (the next turn of the main
// queue, the caret's later tries) runs on timers it owns and cancels when it goes.
class BlockEditorController : public QObject {
    Q_OBJECT

public:
    // The caret's fallback: a row that is not there yet is tried again this often, this many times.
    static constexpr MainQueue::Clock::duration caretRetryInterval = std::chrono::milliseconds(20);
    static constexpr int lastCaretTry = 25;

    BlockEditorController(std::string sectionID, AppModel& model, QObject* parent = nullptr);
    ~BlockEditorController() override;

    const std::string& sectionID() const { return sectionID_; }
    AppModel& model() const { return model_; }

    // The mirror of the page's focus: the field that holds the keyboard focus, as the fields tell it.
    const std::optional<EditorFocus>& focus() const { return focus_; }
    void setFocus(std::optional<EditorFocus> focus);
    const std::optional<std::string>& commentingBlockID() const { return commentingBlockID_; }
    void setCommentingBlockID(std::optional<std::string> blockID);
    const QString& commentDraft() const { return commentDraft_; }
    void setCommentDraft(QString draft);
    const std::optional<std::string>& flashBlockID() const { return flashBlockID_; }
    void setFlashBlockID(std::optional<std::string> blockID);
    // The block whose row the page is to bring into view; the page clears it once done.
    const std::optional<std::string>& scrollTarget() const { return scrollTarget_; }
    void setScrollTarget(std::optional<std::string> blockID);
    const std::optional<std::pair<std::string, Caret>>& pendingCaret() const { return pendingCaret_; }
    // The block whose drag from its gutter's grip is under way: the page keeps its row realized.
    const std::optional<std::string>& draggedBlockID() const { return draggedBlockID_; }
    void setDraggedBlockID(std::optional<std::string> blockID);

    // The page's side: moving the keyboard focus to a field (none: off every field), and the text
    // field of a block whose row exists.
    void setApplyFocus(std::function<void(const std::optional<EditorFocus>&)> applyFocus);
    void setEditorLookup(std::function<BlockTextEdit*(const std::string& blockID)> lookup);

    // The section's own blocks as the store holds them now; none when the project or section is gone.
    CowList<Block> blocks() const;
    // One of the section's own blocks.
    std::optional<Block> sectionBlock(const std::string& blockID) const;

    // Puts the caret into the block's field: at once when its row exists, else tried again until
    // the row appears (the page is asked to bring it into view) or given up. Replaces any earlier
    // request.
    void focusBlock(const std::string& blockID, Caret caret);
    // On the next turn of the main queue.
    void focusLater(std::optional<EditorFocus> focus);
    void startComment(const std::string& blockID);

    void focusFirstBlock();
    void addParagraph(std::int64_t index);
    void addParagraphAfter(const std::string& blockID);
    // The first paragraph of an empty section, holding what the author began to type.
    void startWriting(const std::string& text);
    bool picturesAllowed() const;
    bool insertIllustration(
        const BlockPlacement& placement, std::optional<std::span<const std::uint8_t>> picture = std::nullopt);
    void moveBlock(const std::string& blockID, int offset);
    // Into this section, right before the target or at the end; true when the store moved it.
    bool dropBlock(const std::string& draggedBlockID, const std::optional<std::string>& targetBlockID);
    // Refocus: always, never, or (none) only when the block had the focus.
    void deleteBlock(const std::string& blockID, std::optional<bool> refocus);
    void submitComment();

    // What a block's field typed: written through the store's typing path, unless the focus
    // names another field (a focus change is under way) and the text is not what a drag moved
    // out of the field (its drop may have taken the focus). True when written.
    bool writeTypedText(const std::string& blockID, std::string text, bool movedOut = false);
    // The caret moved in a field without typing: the typing that follows is another step.
    void caretMovedWithoutTyping();
    // Whether text typed into the block's field belongs to another block whose caret is waiting:
    // it is kept and typed there once the caret lands.
    bool holdsTypingFor(const std::string& blockID) const;
    void holdTyping(const QString& text);

    // Takes the keyboard focus off every field, into the page's focus sink.
    void resignField();

    // Watches the keys of the fields while the page is shown; each field it binds is handed the
    // filter.
    void installKeyFilter();
    void removeKeyFilter();
    BlockKeyFilter* keyFilter() const { return keyFilter_; }
    // What the keys of the fields and their pastes run.
    BlockKeyCommands& keyCommands() { return keyCommands_; }

Q_SIGNALS:
    void focusChanged();
    void commentingBlockIDChanged();
    void commentDraftChanged();
    void flashBlockIDChanged();
    void scrollTargetChanged();
    void draggedBlockIDChanged();

private:
    std::optional<Project> openProject() const;
    void tryCaret(int attempt);
    void placeCaret(BlockTextEdit& editor, const Block& block, Caret caret);
    void dropPendingCaret();
    template<class Operation> bool perform(Operation&& operation);

    std::string sectionID_;
    AppModel& model_;
    MainQueue& queue_;
    std::optional<EditorFocus> focus_;
    std::optional<std::string> commentingBlockID_;
    QString commentDraft_;
    std::optional<std::string> flashBlockID_;
    std::optional<std::string> scrollTarget_;
    std::optional<std::pair<std::string, Caret>> pendingCaret_;
    std::optional<std::string> draggedBlockID_;
    QString heldTyping_;
    DelayedTask caretTimer_;
    BlockKeyFilter* keyFilter_;
    BlockKeyCommands keyCommands_ {*this};
    std::function<void(const std::optional<EditorFocus>&)> applyFocus_ = [](const auto&) {};
    std::function<BlockTextEdit*(const std::string&)> editorLookup_ = [](const auto&) { return nullptr; };
    // Queued work checks this first: the controller may be gone by then.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory::app

/*
 * Runs the focus, caret, typing and block edits of one section. Edits go through perform to the
 * store and then ask focusBlock for the caret. The field of a new block may not exist yet, so the
 * request waits in pendingCaret_ and a timer repeats it, while typing meant for that block can be
 * held in heldTyping_. Moving the focus goes through applyFocus_ and finding a field through
 * editorLookup_; both are handed in from outside and called without a test, so they must be set
 * before a block is focused.
 */
#include "editor/blocks/BlockEditorController.h"

#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "editor/blocks/BlockKeyFilter.h"
#include "editor/blocks/BlockTextEdit.h"
#include "model/records/IndexByID.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/Text.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "store/TypingPath.h"

#include <utility>

namespace vellory::app {

namespace {

// Stores the value before the signal goes out, so listeners read the new one. An equal value sends
// no signal, which ends the loop when a listener sets the same value back.
template<class Value, class Signal>
void assign(BlockEditorController* controller, Value& field, Value value, Signal changed)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(controller->*changed)();
}

} // namespace

BlockEditorController::BlockEditorController(std::string sectionID, AppModel& model, QObject* parent)
    : QObject(parent)
    , sectionID_(std::move(sectionID))
    , model_(model)
    , queue_(model.store().queue())
    , keyFilter_(new BlockKeyFilter(*this))
{
}

BlockEditorController::~BlockEditorController()
{
    // Stops the caret retries; work posted by focusLater can't be recalled here and checks
    // lifetime_ instead.
    caretTimer_.cancel();
}

void BlockEditorController::resignField()
{
    // Asks for the focus to be given up; focus_ itself changes in setFocus.
    applyFocus_(std::nullopt);
}

void BlockEditorController::installKeyFilter()
{
    keyFilter_->setActive(true);
}

void BlockEditorController::removeKeyFilter()
{
    keyFilter_->setActive(false);
}

// Records where the focus is and doesn't move it; moving it is the job of applyFocus_. The typing
// burst ends before listeners hear of the change.
void BlockEditorController::setFocus(std::optional<EditorFocus> focus)
{
    if (focus_ == focus)
        return;
    focus_ = std::move(focus);
    model_.store().typing().endBurst();
    Q_EMIT focusChanged();
}

void BlockEditorController::setCommentingBlockID(std::optional<std::string> blockID)
{
    assign(this, commentingBlockID_, std::move(blockID), &BlockEditorController::commentingBlockIDChanged);
}

void BlockEditorController::setCommentDraft(QString draft)
{
    assign(this, commentDraft_, std::move(draft), &BlockEditorController::commentDraftChanged);
}

void BlockEditorController::setFlashBlockID(std::optional<std::string> blockID)
{
    assign(this, flashBlockID_, std::move(blockID), &BlockEditorController::flashBlockIDChanged);
}

void BlockEditorController::setScrollTarget(std::optional<std::string> blockID)
{
    assign(this, scrollTarget_, std::move(blockID), &BlockEditorController::scrollTargetChanged);
}

void BlockEditorController::setDraggedBlockID(std::optional<std::string> blockID)
{
    assign(this, draggedBlockID_, std::move(blockID), &BlockEditorController::draggedBlockIDChanged);
}

void BlockEditorController::setApplyFocus(std::function<void(const std::optional<EditorFocus>&)> applyFocus)
{
    applyFocus_ = std::move(applyFocus);
}

void BlockEditorController::setEditorLookup(std::function<BlockTextEdit*(const std::string&)> lookup)
{
    editorLookup_ = std::move(lookup);
}

std::optional<Project> BlockEditorController::openProject() const
{
    return model_.store().findProject(model_.projectID());
}

// Gives an empty list when no project is open or the section is gone, so callers can't tell these
// cases from a section without blocks.
CowList<Block> BlockEditorController::blocks() const
{
    const auto& projectID = model_.projectID();
    const auto* section = projectID ? model_.queries().section(*projectID, sectionID_) : nullptr;
    return section ? section->blocks : CowList<Block> {};
}

std::optional<Block> BlockEditorController::sectionBlock(const std::string& blockID) const
{
    const auto& projectID = model_.projectID();
    const auto* block = projectID ? model_.queries().sectionBlock(*projectID, sectionID_, blockID) : nullptr;
    return block ? std::optional<Block>(*block) : std::nullopt;
}

// Callers that move the focus after an edit do so only when this returns true.
template<class Operation> bool BlockEditorController::perform(Operation&& operation)
{
    return model_.perform(std::forward<Operation>(operation));
}

// ---- Focus and caret ----

void BlockEditorController::focusBlock(const std::string& blockID, Caret caret)
{
    // A new request replaces the one still waiting, whose timer would otherwise go on with its own
    // count of tries. Typing already held is kept and goes to the new block.
    caretTimer_.cancel();
    pendingCaret_ = std::pair(blockID, caret);
    tryCaret(0);
}

// One try at putting the caret into the wanted block, repeated by timer until its field exists.
// For a row not built yet, try 0 asks for the focus, try 1 also scrolls to the block if it still
// isn't focused, and a later try finds the field and places the caret.
void BlockEditorController::tryCaret(int attempt)
{
    if (!pendingCaret_)
        return;
    // Copies, because placeCaret and dropPendingCaret clear pendingCaret_ while these are still in
    // use.
    const auto [blockID, caret] = *pendingCaret_;
    // A copy: placing the caret may write the field's pending text to the store.
    const auto& projectID = model_.projectID();
    const auto* found = projectID ? model_.queries().block(*projectID, blockID) : nullptr;
    const auto block = found ? std::optional<Block>(*found) : std::nullopt;
    // The block was removed since the request, so there is nothing left to wait for.
    if (!block) {
        dropPendingCaret();
        return;
    }
    if (auto* editor = editorLookup_(blockID)) {
        if (!focus_ || !focus_->isBlock(blockID))
            applyFocus_(EditorFocus::block(blockID));
        placeCaret(*editor, *block, caret);
        return;
    }
    if (attempt >= lastCaretTry) {
        dropPendingCaret();
        return;
    }
    const bool focused = focus_ && focus_->isBlock(blockID);
    // A row the page has not built yet gets built once it is brought into view.
    if (attempt == 1 && !focused)
        setScrollTarget(blockID);
    if (!focused)
        applyFocus_(EditorFocus::block(blockID));
    // The callback holds a weak reference to lifetime_, so it does nothing if it runs after the
    // controller is gone.
    caretTimer_
        = queue_.postAfter(caretRetryInterval, [this, alive = std::weak_ptr<int>(lifetime_), attempt] {
              if (alive.lock())
                  tryCaret(attempt + 1);
          });
}

void BlockEditorController::placeCaret(BlockTextEdit& editor, const Block& block, Caret caret)
{
    // The request ends before the editor is touched, so holdsTypingFor already answers false
    // during the steps below.
    pendingCaret_.reset();
    caretTimer_.cancel();
    // The caret's position is worked out from the editor's text length, so the store's text has to
    // be in the field first.
    editor.adoptStoreText(block.text.str());
    editor.placeCaret(static_cast<int>(caret.position(editor.textLength())));
    // The held text is emptied before it is inserted, so it can't go in twice if the insertion
    // leads back here.
    if (!heldTyping_.isEmpty())
        editor.insertTyping(std::exchange(heldTyping_, {}));
}

void BlockEditorController::dropPendingCaret()
{
    pendingCaret_.reset();
    caretTimer_.cancel();
    // The block the text was held for can't take it any more; kept, it would turn up in the next
    // block that gets the caret.
    heldTyping_.clear();
}

void BlockEditorController::focusLater(std::optional<EditorFocus> focus)
{
    // Posted, so that the current event finishes first and a field that is about to appear or go
    // has done so.
    queue_.post([this, alive = std::weak_ptr<int>(lifetime_), focus = std::move(focus)] {
        if (alive.lock())
            applyFocus_(focus);
    });
}

void BlockEditorController::startComment(const std::string& blockID)
{
    setCommentingBlockID(blockID);
    setCommentDraft({});
    focusLater(EditorFocus::comment(blockID));
}

// ---- Typing ----

bool BlockEditorController::writeTypedText(const std::string& blockID, std::string text, bool movedOut)
{
    // Late text from a field that has lost the focus to another one is refused, unless the caller
    // says the text was moved out. With no focus recorded it is accepted.
    if (!movedOut && focus_ && !focus_->isBlock(blockID))
        return false;
    model_.store().typing().type({TypedField::Name::blockText, blockID}, std::move(text));
    return true;
}

void BlockEditorController::caretMovedWithoutTyping()
{
    model_.store().typing().endBurst();
}

// While the caret is on its way to block B, typing that still arrives in block A has to be held;
// typing in B itself does not.
bool BlockEditorController::holdsTypingFor(const std::string& blockID) const
{
    return pendingCaret_ && pendingCaret_->first != blockID;
}

void BlockEditorController::holdTyping(const QString& text)
{
    // Appended in order of arrival, until placeCaret inserts it or dropPendingCaret discards it.
    heldTyping_ += text;
}

// ---- Block operations ----

void BlockEditorController::focusFirstBlock()
{
    const auto all = blocks();
    for (const auto& block : all) {
        if (holdsText(block.kind)) {
            focusBlock(block.id, Caret::end());
            return;
        }
    }
    // No block holds text, so a paragraph is added at the end: the count of blocks is the index
    // after the last one.
    addParagraph(static_cast<std::int64_t>(all.size()));
}

void BlockEditorController::addParagraph(std::int64_t index)
{
    // The block gets its id before it is stored, so it can be focused by that id afterwards.
    const auto paragraph = Block::make(BlockKind::paragraph);
    if (perform([&] { model_.store().blocks().insert({paragraph}, sectionID_, index); }))
        focusBlock(paragraph.id, Caret::start());
}

void BlockEditorController::addParagraphAfter(const std::string& blockID)
{
    if (const auto index = indexByID(blocks(), blockID))
        addParagraph(static_cast<std::int64_t>(*index) + 1);
}

void BlockEditorController::startWriting(const std::string& text)
{
    // Acts on an empty section alone, so the text can't land among existing blocks.
    if (text.empty() || !blocks().empty())
        return;
    const auto paragraph = Block::make(BlockKind::paragraph, text);
    if (perform([&] { model_.store().blocks().insert({paragraph}, sectionID_, std::nullopt); }))
        focusBlock(paragraph.id, Caret::end());
}

bool BlockEditorController::picturesAllowed() const
{
    const auto project = openProject();
    // Pictures are refused only by an explicit false; a missing project or an unset choice allows
    // them.
    return !project || project->artDirection.pictures.value_or(true);
}

bool BlockEditorController::insertIllustration(
    const BlockPlacement& placement, std::optional<std::span<const std::uint8_t>> picture)
{
    if (!picturesAllowed())
        return false;
    // Filled inside the operation, because perform itself reports just success or failure; read it
    // only after perform has returned true.
    std::optional<Block> illustration;
    if (!perform([&] {
            illustration = model_.store().blocks().insertIllustration("", picture, std::nullopt, placement);
        }))
        return false;
    focusBlock(illustration->id, Caret::start());
    return true;
}

void BlockEditorController::moveBlock(const std::string& blockID, int offset)
{
    const auto all = blocks();
    const auto index = indexByID(all, blockID);
    if (!index)
        return;
    const auto target = static_cast<std::int64_t>(*index) + offset;
    if (target < 0)
        return;
    // The store counts the index before the block is taken out, and lowers it for a move down.
    const auto storeIndex = offset < 0 ? target : target + 1;
    // With three blocks, moving the first down by 1 gives target 1 and store index 2, which is
    // allowed. Moving the last down gives 4, past the end, and nothing happens.
    if (storeIndex > static_cast<std::int64_t>(all.size()))
        return;
    perform([&] { model_.store().blocks().move(blockID, std::nullopt, storeIndex); });
}

bool BlockEditorController::dropBlock(
    const std::string& draggedBlockID, const std::optional<std::string>& targetBlockID)
{
    if (targetBlockID == draggedBlockID)
        return false;
    const auto& projectID = model_.projectID();
    // Looked up in the whole project, so a block dragged over from another section is accepted
    // too.
    if (!projectID || !model_.queries().block(*projectID, draggedBlockID))
        return false;
    // Stays empty when the drop has no target block or the target isn't in this section; otherwise
    // the dragged block takes the target's index.
    std::optional<std::int64_t> index;
    if (targetBlockID) {
        if (const auto position = indexByID(blocks(), *targetBlockID))
            index = static_cast<std::int64_t>(*position);
    }
    return perform([&] { model_.store().blocks().move(draggedBlockID, sectionID_, index); });
}

// Picks the next place for the caret while the block is still in the list: the end of the nearest
// text block before it, else the start of the nearest one after it, else no focus. An explicit
// refocus overrides the test for whether the block had the focus.
void BlockEditorController::deleteBlock(const std::string& blockID, std::optional<bool> refocus)
{
    const auto all = blocks();
    const auto index = indexByID(all, blockID);
    if (!index)
        return;
    std::optional<std::string> before;
    // The condition lowers i before the body runs: from index 2 it looks at 1 and then 0, from
    // index 0 at nothing.
    for (auto i = *index; i-- > 0;) {
        if (holdsText(all[i].kind)) {
            before = all[i].id;
            break;
        }
    }
    std::optional<std::string> after;
    for (auto i = *index + 1; i < all.size(); ++i) {
        if (holdsText(all[i].kind)) {
            after = all[i].id;
            break;
        }
    }
    // Decided before the row goes, which takes the keyboard focus with it.
    const bool moveFocus = refocus.value_or(focus_ && focus_->isBlock(blockID));
    if (!perform([&] { model_.store().blocks().remove(blockID, false); }))
        return;
    if (!moveFocus)
        return;
    if (before)
        focusBlock(*before, Caret::end());
    else if (after)
        focusBlock(*after, Caret::start());
    else
        focusLater(std::nullopt);
}

void BlockEditorController::submitComment()
{
    if (!commentingBlockID_)
        return;
    // A copy, because commentingBlockID_ is cleared below before the caret goes back to the block.
    const auto blockID = *commentingBlockID_;
    const auto draft = commentDraft_.toStdString();
    const auto text = std::string(vellory::text::trimWhitespaceAndNewlines(draft));
    // A draft of nothing but spaces adds no comment but still closes the composer.
    if (!text.empty()) {
        const auto author = EditorSettings::commentAuthorName(model_.defaults());
        // A failure leaves the composer open with the author's words, to try again or copy.
        if (!perform([&] { model_.store().review().addComment(blockID, author, text); }))
            return;
    }
    setCommentingBlockID(std::nullopt);
    setCommentDraft({});
    focusBlock(blockID, Caret::end());
}

} // namespace vellory::app

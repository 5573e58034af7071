/*
 * Joins the controller's focus to Qt's. The controller reaches the page through two callbacks set
 * in the constructor, one to move the focus and one to find a block's field, and its focusChanged
 * signal drives the tinting of rows. A zero-sized sink widget takes the Qt focus when no field
 * should have it, and the event filter on it passes typed text to the controller. A block may have
 * no row yet, so editorFor scrolls to it before giving up.
 */
#include "editor/page/PageFocus.h"

#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/page/BlockColumn.h"
#include "editor/page/SectionPage.h"
#include "editor/page/StartWritingField.h"
#include "editor/review/ReviewCardList.h"
#include "editor/row/BlockRow.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace vellory::app {

PageFocus::PageFocus(SectionPage& page, BlockColumn& column)
    : page_(page)
    , column_(column)
    , controller_(page.controller())
    , controllerAlive_(&controller_)
    , sink_(new QWidget(&page))
{
    sink_->setFocusPolicy(Qt::ClickFocus);
    // Without this attribute, text from an input method would not reach the sink's filter.
    sink_->setAttribute(Qt::WA_InputMethodEnabled);
    sink_->setGeometry(0, 0, 0, 0);
    sink_->installEventFilter(this);
    controller_.setApplyFocus([this](const std::optional<EditorFocus>& focus) { apply(focus); });
    controller_.setEditorLookup([this](const std::string& blockID) { return editorFor(blockID); });
    connect(&controller_, &BlockEditorController::focusChanged, this, &PageFocus::followFocus);
    connect(&column_, &BlockColumn::focusLeaving, this, &PageFocus::park);
    connect(&column_, &BlockColumn::caretMoved, this, &PageFocus::keepCaretInView);
}

PageFocus::~PageFocus()
{
    // controller_ is a plain reference, so the QPointer tells whether the controller still exists.
    // If it does, the callbacks that capture this are replaced by ones that do nothing.
    if (!controllerAlive_)
        return;
    controller_.setApplyFocus([](const std::optional<EditorFocus>&) {});
    controller_.setEditorLookup([](const std::string&) -> BlockTextEdit* { return nullptr; });
}

void PageFocus::park()
{
    sink_->setFocus(Qt::OtherFocusReason);
}

void PageFocus::apply(const std::optional<EditorFocus>& focus)
{
    if (!focus) {
        park();
        controller_.setFocus(std::nullopt);
        return;
    }
    if (focus->kind() == EditorFocus::Kind::comment) {
        if (auto* shown = column_.row(focus->blockID()))
            shown->reviewCards()->focusComposer();
        return;
    }
    if (focus->kind() == EditorFocus::Kind::placeholder) {
        auto* startWriting = page_.startWritingField();
        // isVisibleTo asks whether the field would show once the viewport does, so the test also
        // works while the page is hidden.
        if (startWriting->isVisibleTo(page_.viewport()))
            startWriting->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The header opens its title or synopsis when the page's focus names it.
    if (focus->kind() != EditorFocus::Kind::block) {
        controller_.setFocus(*focus);
        return;
    }
    if (auto* field = editorFor(focus->blockID()))
        field->setFocus(Qt::OtherFocusReason);
}

BlockTextEdit* PageFocus::editorFor(const std::string& blockID)
{
    if (!column_.indexOf(blockID) || page_.mode() == SectionMode::read)
        return nullptr;
    if (!column_.row(blockID))
        page_.scrollToBlock(blockID, SectionPage::ScrollPosition::nearest);
    // The row is looked up again because the scroll may have made it; it can still be null.
    auto* shown = column_.row(blockID);
    return shown ? shown->field() : nullptr;
}

void PageFocus::keepCaretInView(BlockTextEdit* field)
{
    if (page_.isLayingOut())
        return;
    const auto caret = field->cursorRect();
    const QRect inViewport(field->mapTo(page_.viewport(), caret.topLeft()), caret.size());
    const int viewHeight = page_.viewport()->height();
    // bottom() is the last pixel inside the rectangle, hence the 1: in a view 600 high, a caret
    // bottom at 620 scrolls by 21 and ends at 599.
    if (inViewport.bottom() >= viewHeight)
        page_.setScroll(page_.scrollY() + inViewport.bottom() - viewHeight + 1);
    else if (inViewport.top() < 0)
        page_.setScroll(page_.scrollY() + inViewport.top());
}

void PageFocus::followFocus()
{
    const auto& focus = controller_.focus();
    std::optional<std::string> focused;
    if (focus && focus->kind() == EditorFocus::Kind::block)
        focused = focus->blockID();
    if (focused == tintedFocus_)
        return;
    // Both the row that lost the focus and the one that gained it change tint; either id may be
    // absent.
    for (const auto& id : {tintedFocus_, focused}) {
        if (id)
            column_.retint(*id);
    }
    tintedFocus_ = focused;
    page_.layoutRows();
}

bool PageFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != sink_)
        return false;
    // Typing while the focus waits here belongs to a caret about to land.
    if (event->type() == QEvent::KeyPress && controller_.holdsTypingFor({})
        && isPlainTyping(*static_cast<QKeyEvent*>(event))) {
        controller_.holdTyping(static_cast<QKeyEvent*>(event)->text());
        return true;
    }
    if (event->type() == QEvent::InputMethod && controller_.holdsTypingFor({})) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        // Only finished text is held; while a composition is open, the event goes on to the sink.
        if (input->preeditString().isEmpty() && !input->commitString().isEmpty()) {
            controller_.holdTyping(input->commitString());
            return true;
        }
    }
    return false;
}

} // namespace vellory::app

/*
 * Keeps a vertical stack of text fields in step with a controller's blocks, and answers the
 * controller when it looks up a field or asks for focus. A project change in the store starts a
 * reconciliation, which creates, updates, reorders and drops fields by block ID. Lookups and focus
 * requests then search the map which that pass maintains.
 */
#include "editor/kit/TestColumn.h"

#include "core/AppModel.h"
#include "store/LibraryStore.h"

#include <QVBoxLayout>

#include <set>

namespace editortest {

using namespace vellory;
using namespace vellory::app;

TestColumn::TestColumn(BlockEditorController& controller)
    : controller_(controller)
    , layout_(new QVBoxLayout(this))
{
    setFocusPolicy(Qt::StrongFocus);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(18);
    layout_->addStretch();
    controller.setApplyFocus([this](const std::optional<EditorFocus>& focus) { applyFocus(focus); });
    controller.setEditorLookup([this](const std::string& blockID) -> BlockTextEdit* {
        ++lookups_;
        if (heldLookups_ != 0) {
            // A positive hold runs down by one per lookup: with 2, the next two return null and
            // the third searches the map. -1 is not counted down, so it holds for good.
            if (heldLookups_ > 0)
                --heldLookups_;
            return nullptr;
        }
        return editor(blockID);
    });
    subscription_ = controller.model().store().subscribe([this](const StoreChange& change) {
        if (change.property == StoreChange::Property::projects)
            reconcile();
    });
    reconcile();
}

BlockTextEdit* TestColumn::editor(const std::string& blockID) const
{
    auto found = editors_.find(blockID);
    return found == editors_.end() ? nullptr : found->second;
}

void TestColumn::reconcile()
{
    const auto blocks = controller_.blocks();
    std::set<std::string> present;
    int row = 0;
    for (const auto& block : blocks) {
        present.insert(block.id);
        auto* field = editor(block.id);
        if (field == nullptr) {
            field = new BlockTextEdit(this);
            field->bind(&controller_, block.id, block.text.str());
            editors_[block.id] = field;
        } else {
            field->adoptStoreText(block.text.str());
            // Inserting it again at its row makes the layout follow the block order and keeps the
            // stretch last.
            layout_->removeWidget(field);
        }
        layout_->insertWidget(row++, field);
    }
    for (auto it = editors_.begin(); it != editors_.end();) {
        if (present.contains(it->first)) {
            ++it;
            continue;
        }
        // Hiding a focused widget makes Qt pass the focus to another one, so the column takes it
        // first.
        if (it->second->hasFocus())
            setFocus();
        it->second->hide();
        it->second->deleteLater();
        it = editors_.erase(it);
    }
}

void TestColumn::applyFocus(const std::optional<EditorFocus>& focus)
{
    if (!focus) {
        setFocus();
        controller_.setFocus(std::nullopt);
        return;
    }
    if (focus->kind() == EditorFocus::Kind::block && heldLookups_ == 0) {
        if (auto* field = editor(focus->blockID()))
            field->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace editortest

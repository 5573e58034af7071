#include "editor/row/BlockMenu.h"

#include "core/AppModel.h"
#include "editor/assistant/AssistantMenuItems.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockKindSymbols.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"

#include <QActionGroup>
#include <QMenu>
#include <QPointer>

namespace vellory::app {

namespace {

constexpr int menuSymbolSize = 14;

// Whether the kind picker offers an illustration to a block of this kind: always to an
// illustration, otherwise unless the open project has its pictures switched off.
bool offersIllustration(const BlockEditorController& controller, const Block& block)
{
    return block.kind == BlockKind::illustration || controller.picturesAllowed();
}

// After a command of the menu the caret is in the block again, at the end of its text, so that what
// the author types next goes there; a scene break has no text to take it.
void returnCaret(BlockEditorController& controller, const std::string& blockID)
{
    if (const auto block = controller.sectionBlock(blockID); block && holdsText(block->kind))
        controller.focusBlock(blockID, Caret::end());
}

void addKindPicker(QMenu& menu, BlockEditorController& controller, const Block& block)
{
    auto* group = new QActionGroup(&menu);
    group->setExclusive(true);
    QPointer<BlockEditorController> alive(&controller);
    const qreal ratio = menu.devicePixelRatioF();
    for (const auto& [kind, raw] : RawValues<BlockKind>::table) {
        if (kind == BlockKind::illustration && !offersIllustration(controller, block))
            continue;
        auto* action = menu.addAction(kindLabel(kind));
        action->setIcon(QIcon(Symbols::pixmap(kindSymbol(kind), menuSymbolSize, Palette::muted(),
            QFont::Normal, ratio)));
        action->setCheckable(true);
        action->setChecked(kind == block.kind);
        action->setActionGroup(group);
        QObject::connect(action, &QAction::triggered, &menu, [alive, blockID = block.id, kind = kind] {
            if (!alive)
                return;
            auto& model = alive->model();
            if (model.perform([&] { model.store().blocks().update(blockID, std::nullopt, kind, true); }))
                returnCaret(*alive, blockID);
        });
    }
}

} // namespace

QMenu* makeBlockMenu(BlockEditorController& controller, const Block& block, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setToolTipsVisible(true);
    QPointer<BlockEditorController> alive(&controller);
    // Each item runs its operation only while the controller is there.
    const auto add = [&](const QString& title, auto operation) {
        auto* action = menu->addAction(title);
        QObject::connect(action, &QAction::triggered, menu, [alive, operation] {
            if (alive)
                operation(*alive);
        });
        return action;
    };
    const auto& blockID = block.id;

    addKindPicker(*menu, controller, block);
    menu->addSeparator();
    if (holdsText(block.kind))
        add(QStringLiteral("Add Comment"), [blockID](auto& editor) { editor.startComment(blockID); });
    addAssistantMenuItems(*menu, controller.model().assistant(), block);
    add(QStringLiteral("Insert Paragraph Below"),
        [blockID](auto& editor) { editor.addParagraphAfter(blockID); });
    if (controller.picturesAllowed()) {
        add(QStringLiteral("Insert Illustration Below"),
            [blockID](auto& editor) { editor.insertIllustration(BlockPlacement::after(blockID)); });
    }
    add(QStringLiteral("Move Up"), [blockID](auto& editor) {
        editor.moveBlock(blockID, -1);
        returnCaret(editor, blockID);
    });
    add(QStringLiteral("Move Down"), [blockID](auto& editor) {
        editor.moveBlock(blockID, 1);
        returnCaret(editor, blockID);
    });
    menu->addSeparator();
    add(QStringLiteral("Delete Block"), [blockID](auto& editor) { editor.deleteBlock(blockID, std::nullopt); });
    return menu;
}

} // namespace vellory::app

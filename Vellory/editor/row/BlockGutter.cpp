/*
 * Shows two targets beside a block and turns a pull on the first into a drag and a press on the
 * second into a menu. Whether they are seen is decided in updateShown() alone, from the pointer
 * over the parent row, the controller's focus, a running drag and an open menu. Once a menu or
 * drag ends, followPointer() reads the real pointer position again. Until bind() gives a block
 * with an identifier, neither menu nor drag starts.
 */
#include "editor/row/BlockGutter.h"

#include "core/DragInProgress.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockKindSymbols.h"
#include "editor/row/BlockDrag.h"
#include "editor/row/BlockMenu.h"
#include "editor/row/GutterTarget.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>

namespace vellory::app {

namespace {

constexpr qreal gripDot = 2.5;
constexpr qreal gripGap = 2.5;
constexpr int gutterSymbolSize = 12;

} // namespace

BlockGutter::BlockGutter(BlockEditorController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , controllerAlive_(&controller)
    , grip_(new GutterTarget(this))
    , kindButton_(new GutterTarget(this))
{
    setFocusPolicy(Qt::NoFocus);
    grip_->move(0, 0);
    kindButton_->move(GutterTarget::targetWidth + spacing, 0);
    grip_->setCursor(Qt::OpenHandCursor);
    grip_->setToolTip(QStringLiteral("Drag to move"));
    grip_->setGlyph(gripGlyph(gripDot, gripGap, Palette::muted(), devicePixelRatioF()));
    // The filter only watches the grip's mouse events; all but the move that starts a drag still
    // reach the grip.
    grip_->installEventFilter(this);
    connect(kindButton_, &GutterTarget::pressed, this, &BlockGutter::openMenu);
    if (parent)
        parent->installEventFilter(this);
    connect(&controller, &BlockEditorController::focusChanged, this, &BlockGutter::updateShown);
    updateShown();
}

BlockGutter::~BlockGutter() = default;

void BlockGutter::bind(const Block& block)
{
    // Binding the same block again, as after an edit, leaves its open menu and a press on the grip
    // alone.
    if (block.id != block_.id) {
        closeMenu();
        pressedAt_.reset();
    }
    block_ = block;
    kindButton_->setGlyph(Symbols::pixmap(
        kindSymbol(block.kind), gutterSymbolSize, Palette::muted(), QFont::Normal, devicePixelRatioF()));
    kindButton_->setToolTip(kindLabel(block.kind) + QStringLiteral(". Click for block options."));
    updateShown();
}

QMenu* BlockGutter::openMenu()
{
    closeMenu();
    // controller_ is a plain reference and may outlive its object, so the guarded pointer is
    // tested before it is used.
    if (!controllerAlive_ || block_.id.empty())
        return nullptr;
    auto* menu = makeBlockMenu(controller_, block_, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    // aboutToHide comes while the menu is still visible; a direct call would find it open and keep
    // the strip shown.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // The strip stays while its menu is open; the menu goes once its item has run. The
        // menu took the pointer: where it is now says whether the row is still hovered.
        QMetaObject::invokeMethod(this, &BlockGutter::followPointer, Qt::QueuedConnection);
    });
    menu->popup(kindButton_->mapToGlobal(QPoint(0, kindButton_->height())));
    updateShown();
    return menu;
}

void BlockGutter::closeMenu()
{
    if (menu_)
        menu_->close();
}

void BlockGutter::hideEvent(QHideEvent*)
{
    closeMenu();
    pressedAt_.reset();
}

bool BlockGutter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            rowHovered_ = event->type() == QEvent::Enter;
            updateShown();
        }
        return false;
    }
    if (watched != grip_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            pressedAt_ = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is across plus down: with a start distance of 10, a move of 6 and 4 is
        // enough.
        if (pressedAt_ && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared first, since the release that ends the drag may not reach the grip and a
            // later move must not start a second one.
            pressedAt_.reset();
            drag();
            // The strip may be gone after drag(), so no member is read from here on.
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        return false;
    default:
        return false;
    }
}

void BlockGutter::drag()
{
    if (block_.id.empty())
        return;
    // Local guarded pointers, because the members cannot be read once the strip is destroyed. The
    // drag is guarded too: the grip owns it and would take it along.
    const QPointer<BlockGutter> alive(this);
    const QPointer<BlockEditorController> controller = controllerAlive_;
    const QPointer<QDrag> drag = makeBlockDrag(grip_, block_);
    // Keeps the targets shown while the pointer is away from the row.
    dragging_ = true;
    if (controller)
        controller->setDraggedBlockID(block_.id);
    runDrag(*drag);
    // The drop may have closed the page, its controller and this strip with it.
    if (controller)
        controller->setDraggedBlockID(std::nullopt);
    // The controller is cleared before this return, as it can outlive the strip and would
    // otherwise keep the dragged identifier.
    if (!alive)
        return;
    delete drag;
    dragging_ = false;
    followPointer();
}

void BlockGutter::followPointer()
{
    // The position is taken from the cursor itself, since Enter and Leave may not have arrived
    // while a menu or drag held the pointer.
    if (auto* row = parentWidget())
        rowHovered_ = row->isVisible() && row->rect().contains(row->mapFromGlobal(QCursor::pos()));
    updateShown();
    grip_->followPointer();
    kindButton_->followPointer();
}

void BlockGutter::updateShown()
{
    bool focused = false;
    if (controllerAlive_) {
        if (const auto& focus = controller_.focus())
            focused = focus->isBlock(block_.id) || focus->isComment(block_.id);
    }
    const bool shown = rowHovered_ || focused || dragging_ || (menu_ && menu_->isVisible());
    shown_ = shown;
    grip_->setVisible(shown);
    kindButton_->setVisible(shown);
}

} // namespace vellory::app

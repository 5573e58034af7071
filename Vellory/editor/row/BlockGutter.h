#pragma once

#include "model/records/Block.h"

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vellory::app {

class BlockEditorController;
class GutterTarget;

// The control strip left of a block: the grip, from which the block is dragged elsewhere, and the
// kind button, which opens the block menu. It is seen while the pointer is over its row or the
// block (or its comment composer) has the focus, and always keeps its place, so the text never
// moves.
//
// The strip belongs to a row that the page binds to one block after another; a menu or a press
// on the grip that belonged to the block before ends when the row is bound to another block or
// put away.
class BlockGutter : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 2;

    BlockGutter(BlockEditorController& controller, QWidget* parent = nullptr);
    ~BlockGutter() override;

    void bind(const Block& block);
    const Block& block() const { return block_; }

    GutterTarget* grip() const { return grip_; }
    GutterTarget* kindButton() const { return kindButton_; }
    // Whether its targets are drawn now.
    bool isShown() const { return shown_; }
    // Opens the block menu under the kind button, without waiting for it.
    QMenu* openMenu();
    // The block menu while it is open.
    QMenu* menu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateShown();
    void followPointer();
    void closeMenu();
    void drag();

    BlockEditorController& controller_;
    QPointer<BlockEditorController> controllerAlive_;
    Block block_;
    GutterTarget* grip_;
    GutterTarget* kindButton_;
    QPointer<QMenu> menu_;
    std::optional<QPoint> pressedAt_;
    bool rowHovered_ = false;
    bool dragging_ = false;
    bool shown_ = false;
};

} // namespace vellory::app

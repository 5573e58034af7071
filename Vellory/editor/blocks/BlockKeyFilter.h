#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;

namespace vellory::app {

class BlockEditorController;
class BlockTextEdit;

// The keys that a block's field turns into block operations; letters are told by the key, never
// by the text it types, and the keypad's Enter is Return.
enum class BlockKey {
    none,
    split, // Return
    lineFeed, // Shift+Return, Alt+Return
    backspace,
    left,
    right,
    up,
    down,
    comment, // Ctrl+Alt+M
    bold, // Ctrl+B
    italic, // Ctrl+I
    illustration, // Ctrl+Shift+I
};

BlockKey blockKey(const QKeyEvent& event);

// Watches the keys of every block field of one page while the page is shown (the controller
// installs it on each field it binds). A key meant for the block of the field that has the page's
// focus, outside an input method's composition, becomes its block operation when that finds
// something to do; every other key reaches the field unchanged. It also claims its keys before the
// window's shortcuts do, so that no menu item takes Ctrl+B or Ctrl+I from a block. Ctrl+V is the
// field's own: its paste reaches the controller's one paste path.
class BlockKeyFilter : public QObject {
    Q_OBJECT

public:
    explicit BlockKeyFilter(BlockEditorController& controller);

    // Between the two, keys are watched.
    void setActive(bool active) { active_ = active; }
    bool isActive() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool meantForBlock(const BlockTextEdit& field) const;
    bool perform(BlockKey key, BlockTextEdit& field);

    QPointer<BlockEditorController> controller_;
    bool active_ = false;
};

} // namespace vellory::app

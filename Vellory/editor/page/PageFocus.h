#pragma once

#include "editor/blocks/EditorFocus.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

class QWidget;

namespace vellory::app {

class BlockColumn;
class BlockEditorController;
class BlockTextEdit;
class SectionPage;

// The keyboard focus and the caret on a section's page. The controller's focus reaches the page's
// fields through it, a block's field made first when its row does not exist; the focus waits in a
// field of its own while no field has it, so Qt does not hand it to a field of its choosing when
// the focused row goes, and keys typed there meanwhile are held for a caret about to land; the
// caret of the focused field stays in view; the row with the focus goes untinted.
class PageFocus : public QObject {
    Q_OBJECT

public:
    PageFocus(SectionPage& page, BlockColumn& column);
    // The controller may outlive the page: it then no longer reaches it.
    ~PageFocus() override;

    void park();
    // Scrolls the page as far as it takes to show the field's caret.
    void keepCaretInView(BlockTextEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const std::optional<EditorFocus>& focus);
    BlockTextEdit* editorFor(const std::string& blockID);
    void followFocus();

    SectionPage& page_;
    BlockColumn& column_;
    BlockEditorController& controller_;
    QPointer<BlockEditorController> controllerAlive_;
    QWidget* sink_;
    std::optional<std::string> tintedFocus_;
};

} // namespace vellory::app

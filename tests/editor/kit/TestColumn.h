#pragma once

#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockTextEdit.h"
#include "platform/Subscription.h"

#include <QWidget>

#include <map>
#include <string>

class QVBoxLayout;

namespace editortest {

// A plain column of block fields for a controller, standing in for the page: one field per block of
// the section, in order, kept up from the store's notices by block ID; the controller's focus
// requests land on the fields, "no field" on the column itself. Rows can be held back from the
// controller's look-ups, as rows a page has not built yet.
class TestColumn : public QWidget {
public:
    explicit TestColumn(vellory::app::BlockEditorController& controller);

    vellory::app::BlockTextEdit* editor(const std::string& blockID) const;
    // The next `count` look-ups of the controller find no row, and focus requests find no field
    // meanwhile; -1: none ever does.
    void holdRowsBack(int count) { heldLookups_ = count; }
    int lookups() const { return lookups_; }

private:
    void reconcile();
    void applyFocus(const std::optional<vellory::app::EditorFocus>& focus);

    vellory::app::BlockEditorController& controller_;
    QVBoxLayout* layout_;
    std::map<std::string, vellory::app::BlockTextEdit*> editors_;
    vellory::Subscription subscription_;
    int heldLookups_ = 0;
    int lookups_ = 0;
};

} // namespace editortest

#pragma once

#include "editor/page/UndoCaret.h"
#include "model/records/Project.h"
#include "platform/Subscription.h"

#include <string>

namespace vellory {
struct ChangeScope;
struct StoreChange;
} // namespace vellory

namespace vellory::app {

class BlockColumn;
class BlockEditorController;
class SectionPage;

// Keeps a section's page in step, in place, with the store's notices, the editor's settings and the
// assistant's work: a notice naming a block binds that block's row again, one naming the section
// matches its rows to the blocks by ID, and only a notice about the whole project compares the
// section's blocks again (by ID as well) and looks at its subsections and the pictures switch.
//
// Typing into one of the section's blocks changes that block's text and nothing else: its notice
// binds that row again with the block read where the store last found it, without a copy of the
// project or a walk through its tree. Through an undo or redo, the caret stays with the author
// (UndoCaret.h).
class SectionFollower {
public:
    // Follows from now on, starting with the project as it is.
    SectionFollower(SectionPage& page, BlockColumn& column);

private:
    void storeChanged(const StoreChange& change);
    // True when the notice was typing into one of the section's blocks and its row has the text.
    bool followTyping(const StoreChange& change);
    void rebind(const Section* section, const std::string& blockID);
    void reconcile(const Section* section);
    bool followsHeaderTyping(const ChangeScope& scope) const;
    void settingChanged(const std::string& key);

    SectionPage& page_;
    BlockColumn& column_;
    BlockEditorController& controller_;
    Subscription storeSubscription_;
    Subscription defaultsSubscription_;
    Subscription assistantSubscription_;
    UndoCaret undoCaret_;
};

} // namespace vellory::app

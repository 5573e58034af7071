#pragma once

#include "platform/Subscription.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;

namespace vellory::app {

class AppModel;
class BlockEditorController;
class SectionPage;

// The editor of one section of the open project, as the detail pane shows it: the section's title
// above its page of blocks, driven by a controller of its own, so every section gets a fresh page
// with its own focus.
class DeferredSectionEditor : public QWidget {
    Q_OBJECT

public:
    DeferredSectionEditor(AppModel& model, std::string sectionID, QWidget* parent = nullptr);
    ~DeferredSectionEditor() override;

    const std::string& sectionID() const { return sectionID_; }
    BlockEditorController& controller() const { return *controller_; }
    SectionPage* page() const { return page_; }

private:
    void refreshTitle();

    AppModel& model_;
    std::string sectionID_;
    std::unique_ptr<BlockEditorController> controller_;
    QLabel* title_;
    SectionPage* page_;
    Subscription storeSubscription_;
};

} // namespace vellory::app

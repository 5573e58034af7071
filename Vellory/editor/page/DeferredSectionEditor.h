#pragma once

#include "platform/tasks/MainQueue.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <string>

namespace vellory::app {

class AppModel;
class BlockEditorController;
class SectionPage;
class SectionSkeleton;

// The editor of one section of the open project, as the detail pane shows it. A section of up to
// 12 blocks of its own (or one that cannot be found) gets its page at once; a longer one shows the
// skeleton first and its page a moment after the skeleton appears, unless the skeleton goes
// before. Every section gets a fresh page with its own controller and focus.
class DeferredSectionEditor : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t mostBlocksAtOnce = 12;
    static constexpr MainQueue::Clock::duration skeletonTime = std::chrono::milliseconds(30);

    DeferredSectionEditor(AppModel& model, std::string sectionID, QWidget* parent = nullptr);
    ~DeferredSectionEditor() override;

    const std::string& sectionID() const { return sectionID_; }
    BlockEditorController& controller() const { return *controller_; }
    // Null while the skeleton is shown.
    SectionPage* page() const { return page_; }
    SectionSkeleton* skeleton() const { return skeleton_; }
    bool isReady() const { return page_ != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void makePage();

    AppModel& model_;
    std::string sectionID_;
    std::unique_ptr<BlockEditorController> controller_;
    SectionSkeleton* skeleton_ = nullptr;
    SectionPage* page_ = nullptr;
    DelayedTask readyTask_;
};

} // namespace vellory::app

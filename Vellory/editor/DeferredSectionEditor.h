#pragma once

#include "platform/Subscription.h"

#include <QWidget>

#include <string>

class QLabel;
class QPlainTextEdit;

namespace vellory::app {

class AppModel;

// The editor of one section of the open project, as the detail pane shows it. Until the block
// editor takes this place it shows the section's title and text, read only, following every change
// of the section.
class DeferredSectionEditor : public QWidget {
    Q_OBJECT

public:
    DeferredSectionEditor(AppModel& model, std::string sectionID, QWidget* parent = nullptr);

    const std::string& sectionID() const { return sectionID_; }

private:
    void refresh();

    AppModel& model_;
    std::string sectionID_;
    QLabel* title_;
    QPlainTextEdit* text_;
    Subscription storeSubscription_;
};

} // namespace vellory::app

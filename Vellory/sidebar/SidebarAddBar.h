#pragma once

#include "sidebar/AddBarButton.h"

#include <QWidget>

class QMenu;

namespace vellory::app {

class AppModel;

// The strip below the outline: a button that adds a section at the end of the manuscript, named
// after the kind it will add, and a menu that adds a story-bible entry. Disabled without a project.
class SidebarAddBar : public QWidget {
    Q_OBJECT

public:
    explicit SidebarAddBar(AppModel& model, QWidget* parent = nullptr);

    AddBarButton* sectionButton() const { return section_; }
    AddBarButton* entryButton() const { return entry_; }
    QMenu* entryMenu() const { return menu_; }

    // The section button's kind and the entry menu's order, from the open project.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    AddBarButton* section_;
    AddBarButton* entry_;
    QMenu* menu_;
};

} // namespace vellory::app

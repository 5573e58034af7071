#pragma once

#include "model/records/Project.h"
#include "model/records/Section.h"
#include "model/records/SectionLayout.h"

#include <QToolButton>

class QAction;
class QMenu;

namespace vellory::app {

class AppModel;

// The menu in a section's header that sets how the section goes onto its PDF pages: the book's
// default for its kind, or a layout of its own (flowing text, or a picture beside the text with
// its placement, crop, text position and alignment); and a command that makes the section's
// layout the book's for every section of its kind. The button shows the short name of the layout
// in effect. Every choice is one store operation ("Change Layout", "Use Layout for All").
class LayoutMenu : public QToolButton {
    Q_OBJECT

public:
    LayoutMenu(AppModel& model, const Project& project, const Section& section, QWidget* parent = nullptr);

    // Whether a section's header shows the menu: pages and spreads, sections with a layout of
    // their own, and sections whose layout in effect is a picture layout.
    static bool isShown(const Section& section, const Project& project);

    // From the store's notices.
    void setSection(const Project& project, const Section& section);

    QMenu* layoutMenu() const { return menu_; }
    // The items by their text (the menu's or a submenu's), for the tests and the screenshots.
    QAction* action(const QString& text) const;
    QMenu* submenu(const QString& title) const;

private:
    void rebuild();
    void setOwnLayout(const SectionLayout& layout);
    void useForAll();

    AppModel& model_;
    Project project_;
    Section section_;
    QMenu* menu_;
};

} // namespace vellory::app

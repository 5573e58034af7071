#pragma once

#include "model/records/Project.h"
#include "model/records/Section.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QMenu;
class QMessageBox;
class QWidget;

namespace vellory::app {

class AppModel;
class RenameDialog;

// What the author can do to a section from the outline: its context menu (new section after it,
// new subsection, rename, status, move up and down, indent, outdent, delete), the rename dialog and
// the delete confirmation. Positions are worked out from the project as the menu is built; every
// change is queued to run after the menu or dialog has closed and names its sections by
// identifier, so a change an MCP client made meanwhile cannot aim it elsewhere. Failures go to
// AppModel.actionError.
class OutlineRowActions : public QObject {
    Q_OBJECT

public:
    using Expand = std::function<void(const std::string& sectionID)>;
    using Queue = std::function<void(std::function<void()> change)>;

    OutlineRowActions(
        AppModel& model, QWidget& dialogParent, Expand expand, Queue queue, QObject* parent = nullptr);

    // The row's context menu, owned by the caller.
    QMenu* makeMenu(const Project& project, const Section& section, QWidget* parent);
    RenameDialog* rename(const Section& section);
    QMessageBox* confirmDelete(const Project& project, const Section& section);

    // "This removes the chapter and everything in it (W words in B blocks). …"
    static QString deleteMessage(const Project& project, const Section& section);

private:
    AppModel& model_;
    QWidget& dialogParent_;
    Expand expand_;
    Queue queue_;
};

} // namespace vellory::app

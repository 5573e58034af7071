#pragma once

#include "model/records/Project.h"
#include "shell/sidebar/SidebarItem.h"

#include <QWidget>

#include <optional>

namespace vellory::app {

class AppModel;

// The export sheet's content for a project and the sidebar's selection (so that a selected section
// can be exported alone). It closes by clearing AppModel.showingExport. Until the export sheet
// takes this place it offers only to close.
class ExportSheet : public QWidget {
    Q_OBJECT

public:
    ExportSheet(AppModel& model, const Project& project, std::optional<SidebarItem> selection,
        QWidget* parent = nullptr);
};

} // namespace vellory::app

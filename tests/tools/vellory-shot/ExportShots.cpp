#include "tools/vellory-shot/ShotViews.h"

#include "export/ExportOptions.h"
#include "shell/app/AppModel.h"
#include "shell/app/MainWindow.h"
#include "shell/app/VelloryApp.h"

namespace vellory::shot {

namespace {

// The Night Ferry and its chapter "The Last Crossing", which holds one pending suggestion.
constexpr const char* projectID = "prj_aaaaaaaa";
constexpr const char* chapterID = "sec_aaaaaaaa";

Shot withExportSheet(app::VelloryApp& app, const ExportOptions& options, app::SidebarItem selection)
{
    options.save(projectID, app.model().defaults());
    app.model().setSelection(selection);
    app.model().setShowingExport(true);
    return Shot {&app.mainWindow(), {}, app.mainWindow().exportSheet()};
}

} // namespace

Shot exportSheetPDF(app::VelloryApp& app)
{
    auto options = ExportOptions::defaults(ProjectKind::novel);
    options.format = ExportFormat::pdf;
    options.sectionID = chapterID;
    return withExportSheet(app, options, app::SidebarItem::section(chapterID));
}

Shot exportSheetMarkdown(app::VelloryApp& app)
{
    return withExportSheet(app, ExportOptions::defaults(ProjectKind::novel), app::SidebarItem::overview());
}

} // namespace vellory::shot

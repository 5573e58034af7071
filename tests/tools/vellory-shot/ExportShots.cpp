/*
 * Opens the export sheet over the main window in several settings and returns the window with the
 * sheet as the shot's overlay. withExportSheet saves the options first and opens the sheet
 * afterwards; the shots that depend on background work then run the event loop in waitFor until it
 * is done. The laptop shots start from the other ones and have the overlay drawn at the sheet's
 * own position.
 */
#include "book/ExportSheet.h"
#include "core/AppModel.h"
#include "export/ExportOptions.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/SheetFrame.h"
#include "window/MainWindow.h"
#include "window/VelloryApp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <thread>

namespace vellory::shot {

namespace {

// The Night Ferry and its chapter "The Last Crossing", which holds one pending suggestion.
constexpr const char* projectID = "prj_aaaaaaaa";
constexpr const char* chapterID = "sec_aaaaaaaa";

Shot withExportSheet(app::VelloryApp& app, const ExportOptions& options, app::SidebarItem selection)
{
    // The options are saved under the project before the sheet opens, and the sheet's pointer is
    // read only after that. The shot's second member stays empty because the window belongs to the
    // application, not to the shot.
    options.save(projectID, app.model().defaults());
    app.model().setSelection(selection);
    app.model().setShowingExport(true);
    return Shot {&app.mainWindow(), {}, app.mainWindow().exportSheet()};
}

// On a laptop's screen: the sheet drawn where it opens on it.
Shot onLaptop(Shot shot)
{
    QWidget* sheet = shot.overlay;
    // The position is read when this function is called, not here, so it follows a later move of
    // the sheet; the sheet must still exist then.
    shot.overlayAt = [sheet] { return sheet->geometry().topLeft(); };
    return shot;
}

// Needs the sheet to be open: the window's overlay is searched for the ExportSheet inside it, and
// the result is dereferenced without a test.
app::ExportSheet& sheetOf(app::VelloryApp& app)
{
    return *app.mainWindow().exportSheet()->findChild<app::ExportSheet*>();
}

// Lets the sheet's threads finish what they are doing (the plan, the export).
void waitFor(const std::function<bool()>& done)
{
    // After 60 seconds the wait ends without an error, and the caller goes on with whatever is
    // shown.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QCoreApplication::processEvents();
}

} // namespace

Shot exportSheetPDF(app::VelloryApp& app)
{
    auto options = ExportOptions::defaults(ProjectKind::novel);
    options.format = ExportFormat::pdf;
    options.sectionID = chapterID;
    return withExportSheet(app, options, app::SidebarItem::section(chapterID));
}

Shot exportSheetPDFOnLaptop(app::VelloryApp& app)
{
    return onLaptop(exportSheetPDF(app));
}

Shot exportSheetSheetsOnLaptop(app::VelloryApp& app)
{
    Shot shot = onLaptop(exportSheetSheets(app));
    // Scrolled to the print options and the plan, at the foot of the form.
    auto* body = shot.overlay->findChild<app::SheetFrame*>()->bodyArea();
    // The scroll bar's maximum is right only once the layout has settled, which can take several
    // rounds of events.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    return shot;
}

Shot exportSheetMarkdown(app::VelloryApp& app)
{
    return withExportSheet(app, ExportOptions::defaults(ProjectKind::novel), app::SidebarItem::overview());
}

Shot exportSheetSheets(app::VelloryApp& app)
{
    auto options = ExportOptions::defaults(ProjectKind::novel);
    options.format = ExportFormat::pdf;
    options.printAs = PrintAs::sheets;
    options.sheets.sheetsPerSignature = 1;
    Shot shot = withExportSheet(app, options, app::SidebarItem::overview());
    auto& sheet = sheetOf(app);
    // The plan is worked out in the background; without the wait the shot could catch the sheet
    // still planning.
    waitFor([&] { return !sheet.planning(); });
    return shot;
}

Shot exportSheetOverflow(app::VelloryApp& app)
{
    // A picture-book spread whose text is far longer than its page.
    NewSection spread {.title = "The Crossing", .kind = SectionKind::spread};
    for (int index = 0; index < 60; ++index)
        spread.blocks.push_back(Block {.id = "blk_spread" + std::to_string(index),
            .text = SharedText(std::string("The ferry leaned into the swell and the lights of the town fell "
                                           "away behind her, one by one."))});
    auto& store = app.model().store();
    const Section made = store.sections().create(projectID, std::nullopt, std::nullopt, std::move(spread));
    store.sections().setLayout(made.id,
        SectionLayout {
            LayoutKind::textLeftPictureRight, PictureFit::margins, PictureCrop::fill, TextPosition::top});
    auto options = ExportOptions::defaults(ProjectKind::novel);
    options.format = ExportFormat::pdf;
    Shot shot = withExportSheet(app, options, app::SidebarItem::overview());
    auto& sheet = sheetOf(app);
    // Removed with the PDF in it when this function returns, which is why the export is awaited
    // first.
    const QTemporaryDir folder;
    const auto file = std::filesystem::path(folder.path().toStdString()) / "The Night Ferry.pdf";
    // Answers with a path at once in place of a save dialog, so the click below runs through
    // without a user.
    sheet.setSaveDialog(
        [file](QWidget*, const QString&, const QString&, const std::filesystem::path&) { return file; });
    bool ended = false;
    QObject::connect(&sheet, &app::ExportSheet::exportEnded, [&ended] { ended = true; });
    sheet.exportButton()->click();
    waitFor([&] { return ended; });
    return shot;
}

} // namespace vellory::shot

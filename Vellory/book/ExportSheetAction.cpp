// The export sheet's export action: the save dialog, the page setup written back, the file written
// on a thread of its own while the form waits, and the options saved once it is written.
#include "book/ExportFolder.h"
#include "book/ExportRun.h"
#include "book/ExportSheet.h"
#include "book/SheetPlanText.h"
#include "core/AppModel.h"
#include "export/EffectivePageSetup.h"
#include "export/ExportPageSetup.h"
#include "model/records/PageSetupRules.h"
#include "platform/Error.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/QtText.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace vellory::app {

// Blocks until the dialog is closed and returns no path when the author cancels. The folder goes
// through decodeName and the chosen file back through encodeName, so both directions use Qt's file
// name encoding and names with letters outside ASCII survive the trip.
std::optional<std::filesystem::path> askForExportFile(QWidget* parent, const QString& suggestedName,
    const QString& extension, const std::filesystem::path& folder)
{
    QFileDialog dialog(parent);
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder.string())));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.%1").arg(extension));
    // Added when the author types a name without an extension: with the extension pdf, "Novel"
    // becomes "Novel.pdf".
    dialog.setDefaultSuffix(extension);
    // Comes after setDirectory, so that the suggested name is selected in the starting folder.
    dialog.selectFile(suggestedName);
    // The list is checked as well as the result, because constFirst below requires at least one
    // entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(dialog.selectedFiles().constFirst());
    return std::filesystem::path(path.toStdString());
}

namespace {

QString exportFailed(const std::string& message)
{
    return QStringLiteral("The export failed. ") + qtText(message);
}

} // namespace

// The order matters: the file is chosen first, so that cancelling leaves the project untouched;
// then the page is stored, the project is read again and the thread is started. The form is
// disabled only at the end, once run_ is set and its finished handler connected.
void ExportSheet::runExport()
{
    if (exporting())
        return;
    LibraryStore& store = model_.store();
    const std::string projectID = state_.project.id;
    ExportOptions options = state_.options;
    options.sectionID = state_.exportSectionID();
    const Project found = store.findProject(projectID).value_or(state_.project);

    const auto file = saveDialog_(this, qtText(Exporter::suggestedFileName(found, options)),
        qtText(fileExtension(options.format)), ExportFolder::start(model_.defaults(), projectID));
    if (!file || file->empty())
        return;

    // The page setup goes back to the project first, as one undoable step, only when it differs.
    if (state_.page != effectivePageSetup(model_.defaults(), found)) {
        try {
            store.library().setPageSetup(projectID, state_.page);
        } catch (const Error& error) {
            state_.error = exportFailed(error.message());
            refreshFoot();
            Q_EMIT exportEnded();
            return;
        }
    }
    if (const auto size = pageSizeFromTrimSize(state_.page.trim))
        options.pageSize = *size;
    if (const auto margin = uniformMargin(state_.page.margins))
        options.marginMM = *margin;

    const Project project = store.findProject(projectID).value_or(found);
    const auto loader = store.makeImageLoader(projectID);
    const Instant date = std::chrono::system_clock::now();
    // The run is a child of the sheet, but it is normally released by the handler below through
    // deleteLater.
    run_ = new ExportRun(
        [writer = writer_, project, options, file = *file, loader = loader ? PictureLoader(*loader) : PictureLoader(),
            date](const ExportProgress& progress) { return writer(project, options, file, loader, date, progress); },
        this);
    connect(run_, &ExportRun::finished, this,
        [this, options, projectID, file = *file](const ExportRun::Outcome& outcome) {
            // The outcome is handled in a fixed order: the run is released and the form enabled,
            // then a stop, a failure or a success is told apart. A stop leaves no message, and
            // only a success saves the options and the folder.
            ExportRun* run = std::exchange(run_, nullptr);
            run->wait();
            run->deleteLater();
            setExportRunning(false);
            if (outcome.stopped) {
                refreshFoot();
            } else if (outcome.error) {
                state_.error = exportFailed(*outcome.error);
                refreshFoot();
            } else {
                options.save(projectID, model_.defaults());
                ExportFolder::remember(model_.defaults(), projectID, file);
                // written is read without a check, so a run that neither stopped nor failed must
                // have set it.
                const auto& overflow = outcome.written->overflow;
                if (overflow.empty()) {
                    Q_EMIT exportEnded();
                    model_.setShowingExport(false);
                    return;
                }
                // Cut text keeps the sheet open. The file is written and the options are saved by
                // then; the note lets the author adjust the form and export again or finish.
                const Project now = model_.store().findProject(projectID).value_or(state_.project);
                state_.overflowNote = overflowReport(now, overflow);
                refreshFoot();
            }
            Q_EMIT exportEnded();
        });
    setExportRunning(true);
}

void ExportSheet::stopExport()
{
    if (run_)
        run_->stop();
}

// Calls come in pairs: true once the run exists, false from the finished handler. The button text
// set here is temporary, as refreshFoot chooses it anew when the sheet stays open.
void ExportSheet::setExportRunning(bool running)
{
    form_->setEnabled(!running);
    export_->setEnabled(!running);
    if (running) {
        cancel_->setText(QStringLiteral("Cancel"));
        cancel_->setFocus();
        progressBar_->setValue(0);
        progressDelay_->start();
        progressTick_->start();
        // Escape and closing the window stop the export instead of closing the sheet under it.
        watchedWindow_ = window();
        if (watchedWindow_ && watchedWindow_ != this)
            watchedWindow_->installEventFilter(this);
    } else {
        progressDelay_->stop();
        progressTick_->stop();
        // Hidden in either case, whether or not the delay had run out and shown the row.
        progressRow_->hide();
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_.clear();
    }
}

bool ExportSheet::eventFilter(QObject* watched, QEvent* event)
{
    // The filter acts only while an export runs; at other times Escape and closing keep their
    // usual effect on the window.
    if (watched == watchedWindow_ && exporting()) {
        // The author closing the window; the application closing the sheet closes it, and the
        // sheet's end stops the export.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            stopExport();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stopExport();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Stopping alone would not be enough: the wait holds the destructor until the thread has ended.
ExportSheet::~ExportSheet()
{
    if (run_) {
        run_->disconnect(this);
        run_->stop();
        run_->wait();
    }
}

} // namespace vellory::app

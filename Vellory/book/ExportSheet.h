#pragma once

#include "book/ExportFileDialog.h"
#include "book/ExportSheetState.h"
#include "book/SheetPlanText.h"
#include "core/SidebarItem.h"
#include "export/ExportProgress.h"
#include "export/Exporter.h"
#include "model/records/Project.h"
#include "pictures/PictureLoader.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vellory::app {

class AppModel;
class ExportPageSection;
class ExportPrintSection;
class ExportRun;
class ExportTextSection;
class SheetPlanWorker;
class Toggle;

// The export sheet's content for a project and the sidebar's selection (so that a selected section
// can be exported alone): format, scope and content, the typography of styled formats, the page of
// paged ones and, for a PDF, printing on sheets with a preview of the sheet plan made on a thread
// of its own. It edits only its own state, made when it opens; only a successful export writes the
// page setup back to the project and saves the options. The export itself runs on a thread of its
// own while the form waits; "Cancel" or Escape stops it. The sheet closes by clearing
// AppModel.showingExport.
class ExportSheet : public QWidget {
    Q_OBJECT

public:
    // Asks where to write: the suggested file name, the format's extension and the folder to start
    // in (ExportFolder); none when the author cancels.
    using SaveDialog = std::function<std::optional<std::filesystem::path>(QWidget* parent,
        const QString& suggestedName, const QString& extension, const std::filesystem::path& folder)>;
    // Makes the page plan of the preview (Exporter::previewPlan).
    using Planner = std::function<PagePlan(
        const Project&, const ExportOptions&, const PictureLoader&, const ExportProgress&)>;
    // Writes the export (Exporter::write).
    using Writer = std::function<Exporter::Written(const Project&, const ExportOptions&,
        const std::filesystem::path&, const PictureLoader&, Instant, const ExportProgress&)>;

    ExportSheet(AppModel& model, const Project& project, std::optional<SidebarItem> selection,
        QWidget* parent = nullptr);
    // Stops a running export and waits for it, as quitting does.
    ~ExportSheet() override;

    const ExportSheetState& state() const { return state_; }

    // The system's save dialog, unless a test gives its own.
    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
    void setPlanner(Planner planner);
    void setWriter(Writer writer) { writer_ = std::move(writer); }

    // Runs the export: asks for the file, writes the page setup back when it changed, and starts
    // writing. Does nothing while an export runs.
    void runExport();
    // Stops a running export: its target keeps its old contents and nothing is saved.
    void stopExport();
    bool exporting() const { return run_ != nullptr; }
    // A preview plan is waiting or being made.
    bool planning() const;

    QComboBox* formatPicker() const { return format_; }
    QComboBox* scopePicker() const { return scope_; }
    Toggle* titlePageToggle() const { return titlePage_; }
    Toggle* synopsesToggle() const { return synopses_; }
    Toggle* illustrationsToggle() const { return illustrations_; }
    Toggle* notesToggle() const { return notes_; }
    ExportTextSection* textSection() const { return text_; }
    ExportPageSection* pageSection() const { return page_; }
    ExportPrintSection* printSection() const { return print_; }
    QLabel* pendingNote() const { return pendingNote_; }
    QLabel* overflowLabel() const { return overflowNote_; }
    QLabel* errorLabel() const { return error_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QWidget* progressRow() const { return progressRow_; }
    QWidget* form() const { return form_; }
    // "Cancel", or "Export Again…" after an export that cut text.
    QPushButton* cancelButton() const { return cancel_; }
    // "Export…", or "Done" after an export that cut text.
    QPushButton* exportButton() const { return export_; }

Q_SIGNALS:
    // A plan of the preview arrived and is shown.
    void previewShown();
    // An export ended: written, failed or stopped.
    void exportEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The title above the form.
    QWidget* makeHead();
    // The pickers and toggles and the sections of the styled, paged and printed formats.
    QWidget* makeForm();
    // The notes below the form (pending suggestions, cut text, a failure), the progress and the
    // buttons.
    QWidget* makeFoot();
    // What the controls, the buttons, the plan worker and the progress timers do.
    void connectControls();
    void edit(const std::function<void(ExportSheetState&)>& change);
    void refresh();
    void refreshFoot();
    // Starts a new plan when what it depends on changed.
    void schedulePlan();
    void showPlan(const SheetPlanOutcome& outcome);
    void setExportRunning(bool running);

    AppModel& model_;
    ExportSheetState state_;
    SaveDialog saveDialog_;
    Planner planner_;
    Writer writer_;
    QComboBox* format_;
    QComboBox* scope_;
    Toggle* titlePage_ = nullptr;
    Toggle* synopses_ = nullptr;
    Toggle* illustrations_ = nullptr;
    Toggle* notes_ = nullptr;
    ExportTextSection* text_;
    ExportPageSection* page_;
    ExportPrintSection* print_;
    QWidget* form_ = nullptr;
    QWidget* pendingRule_;
    QLabel* pendingNote_;
    QWidget* overflowRule_;
    QWidget* overflowRow_ = nullptr;
    QLabel* overflowNote_;
    QWidget* errorRule_;
    QLabel* error_;
    QWidget* progressRow_ = nullptr;
    QLabel* progressPhase_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancel_;
    QPushButton* export_;
    // A millimetre field took the Return being handled.
    bool returnInField_ = false;

    // The preview's plan: made for the input last asked for.
    SheetPlanWorker* planWorker_;
    std::optional<ExportSheetState::PlanInput> plannedInput_;

    // The export being written, and the timers that show and update its progress.
    ExportRun* run_ = nullptr;
    QTimer* progressDelay_;
    QTimer* progressTick_;
    QPointer<QWidget> watchedWindow_;
};

} // namespace vellory::app

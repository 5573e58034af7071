/*
 * Builds the form for exporting a project, keeps the author's choices in state_, previews the
 * sheet plan and runs the export. A control changes state_ through edit, and refresh then sets the
 * controls from state_ again, so state_ is what counts and not the widgets. refresh ends in
 * schedulePlan, which hands a request to planWorker_; the answer comes back through showPlan.
 * runExport gives copies of the choices to an ExportRun, and run_ stays non-null until the
 * finished handler clears it, which is what exporting() reads. The make functions must run before
 * connectControls and refresh, which use widgets created there.
 */
#include "book/ExportSheet.h"

#include "book/ExportFolder.h"
#include "book/ExportForm.h"
#include "book/ExportPageSection.h"
#include "book/ExportPrintSection.h"
#include "book/ExportRun.h"
#include "book/ExportTextSection.h"
#include "book/MillimetreField.h"
#include "book/SheetPlanWorker.h"
#include "core/AppModel.h"
#include "export/EffectivePageSetup.h"
#include "export/ExportPageSetup.h"
#include "model/file/RawValue.h"
#include "model/records/PageSetupRules.h"
#include "platform/Error.h"
#include "store/LibraryQueries.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Rule.h"
#include "widgets/SheetFrame.h"
#include "widgets/Swatch.h"
#include "widgets/Toggle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace vellory::app {

namespace {

constexpr int sheetWidth = 520;

// Adding content to the layout makes the new box its parent. refresh and refreshFoot rely on this:
// they hide parentWidget() of a note, so that its margins go with it. Hiding the label alone would
// leave the box's padding, 12 above and 12 below, in the foot.
QWidget* padded(QWidget* content, int horizontal, int vertical, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->addWidget(content);
    return box;
}

QString exportFailed(const std::string& message)
{
    return QStringLiteral("The export failed. ") + qtText(message);
}

} // namespace

// Widgets built here without a parent get one when the make functions add them to a layout.
// schedulePlan is first called from this constructor, before anyone can call setPlanner, which is
// why setPlanner has to schedule again.
ExportSheet::ExportSheet(
    AppModel& model, const Project& project, std::optional<SidebarItem> selection, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , state_(ExportSheetState::make(project, selection, model.defaults()))
    , saveDialog_(askForExportFile)
    , planner_(&Exporter::previewPlan)
    , writer_(&Exporter::write)
    , format_(new QComboBox)
    , scope_(new QComboBox)
    , text_(new ExportTextSection)
    , page_(new ExportPageSection)
    , print_(new ExportPrintSection)
    , pendingRule_(new Rule(this))
    , pendingNote_(formNote(12))
    , overflowRule_(new Rule(this))
    , overflowNote_(plainLabel())
    , errorRule_(new Rule(this))
    , error_(plainLabel())
    , cancel_(new QPushButton(QStringLiteral("Cancel")))
    , export_(new QPushButton(QStringLiteral("Export\u2026")))
    , planWorker_(new SheetPlanWorker(this))
    , progressDelay_(new QTimer(this))
    , progressTick_(new QTimer(this))
{
    // The preview lays the book out on a thread of its own, over the fonts set up here.
    PDFRenderer::prepareFonts();
    setFixedWidth(sheetWidth);
    setFont(sansFont(13));

    // The title and the buttons stay in view; the form scrolls between them on a small screen.
    auto* head = makeHead();
    auto* form = makeForm();
    auto* foot = makeFoot();
    sheetColumn(this)->addWidget(new SheetFrame(head, form, foot, this));
    connectControls();
    refresh();
}

// The finished handler uses the sheet's members, so it is disconnected before the stop; otherwise
// the end of the run could call into a sheet being destroyed. The wait comes last, because the
// ExportRun is a child of the sheet and is deleted with it, which must not happen while its thread
// still works.
ExportSheet::~ExportSheet()
{
    if (run_) {
        run_->disconnect(this);
        run_->stop();
        run_->wait();
    }
}

QWidget* ExportSheet::makeHead()
{
    auto* title = plainLabel(QStringLiteral("Export"), this);
    auto titleFont = sansFont(22, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.44);
    title->setFont(titleFont);

    auto* head = new QWidget(this);
    auto* headLayout = sheetColumn(head);
    headLayout->addWidget(padded(title, 20, 20, head));
    headLayout->addWidget(new Rule(head));
    return head;
}

QWidget* ExportSheet::makeForm()
{
    // The enum's number travels as item data, so the handler and selectData find a format by value
    // and do not depend on its position in the list.
    for (const ExportFormat format : allCases<ExportFormat>())
        format_->addItem(qtText(title(format)), static_cast<int>(format));
    // Item data 0 stands for the whole project and 1 for the section alone; connectControls and
    // refresh translate between these numbers and sectionOnly. Without a section the second entry
    // does not exist, so the picker is disabled and its tooltip says how to get one.
    scope_->addItem(QStringLiteral("Whole project"), 0);
    if (state_.section)
        scope_->addItem(plainMenuText(sectionOnlyTitle(*state_.section)), 1);
    else
        scope_->setToolTip(
            plainToolTip(QStringLiteral("Open a section in the outline to export it on its own.")));
    scope_->setEnabled(state_.section.has_value());

    // Kept in form_ so that setExportRunning can disable all the controls at once while the
    // buttons in the foot stay outside it.
    auto* form = form_ = new QWidget(this);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(20, 20, 20, 20);
    formLayout->setSpacing(0);
    formLayout->addWidget(formRow(QStringLiteral("Format"), format_, form));
    formLayout->addWidget(formRow(QStringLiteral("Export"), scope_, form));
    // The four toggle pointers are null until toggleRow fills them, so nothing may use them before
    // this point.
    formLayout->addWidget(toggleRow(QStringLiteral("Title page"), titlePage_, form));
    formLayout->addWidget(toggleRow(QStringLiteral("Section synopses"), synopses_, form));
    formLayout->addWidget(toggleRow(QStringLiteral("Illustrations"), illustrations_, form));
    formLayout->addWidget(toggleRow(QStringLiteral("Author notes"), notes_, form));
    formLayout->addWidget(text_);
    formLayout->addWidget(page_);
    formLayout->addWidget(print_);
    return form;
}

QWidget* ExportSheet::makeFoot()
{
    // The report of cut text: a yellow mark level with its first line.
    overflowRow_ = new QWidget(this);
    auto* overflowLayout = new QHBoxLayout(overflowRow_);
    overflowLayout->setContentsMargins(20, 12, 20, 12);
    overflowLayout->setSpacing(8);
    auto* swatch = new Swatch(Palette::yellow(), 8, overflowRow_);
    auto* swatchColumn = new QVBoxLayout;
    swatchColumn->setContentsMargins(0, 4, 0, 0);
    swatchColumn->addWidget(swatch);
    swatchColumn->addStretch(1);
    overflowLayout->addLayout(swatchColumn);
    overflowNote_->setFont(sansFont(12));
    overflowNote_->setWordWrap(true);
    overflowLayout->addWidget(overflowNote_, 1, Qt::AlignTop);
    error_->setFont(sansFont(12));
    error_->setWordWrap(true);

    // How far a running export has come, shown once it takes a while.
    progressRow_ = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(progressRow_);
    // No bottom margin here, because the button row below brings its own 20 above the buttons.
    progressLayout->setContentsMargins(20, 12, 20, 0);
    progressLayout->setSpacing(4);
    progressPhase_ = formNote(11, progressRow_);
    progressBar_ = new QProgressBar(progressRow_);
    // The bar counts in thousandths, since it takes whole numbers: a fraction of 0.375 is shown as
    // 375.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressLayout->addWidget(progressPhase_);
    progressLayout->addWidget(progressBar_);
    progressRow_->hide();
    auto* buttons = new QWidget(this);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(20, 20, 20, 20);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(cancel_);
    buttonLayout->addWidget(export_);

    auto* foot = new QWidget(this);
    auto* footLayout = sheetColumn(foot);
    footLayout->addWidget(pendingRule_);
    footLayout->addWidget(padded(pendingNote_, 20, 12, foot));
    footLayout->addWidget(overflowRule_);
    footLayout->addWidget(overflowRow_);
    footLayout->addWidget(errorRule_);
    footLayout->addWidget(padded(error_, 20, 12, foot));
    footLayout->addWidget(new Rule(foot));
    footLayout->addWidget(progressRow_);
    footLayout->addWidget(buttons);
    return foot;
}

void ExportSheet::connectControls()
{
    // activated is emitted when the user picks an entry, not when code sets the current index.
    // refresh can therefore select entries without coming back into edit.
    connect(format_, &QComboBox::activated, this, [this](int index) {
        const auto format = static_cast<ExportFormat>(format_->itemData(index).toInt());
        edit([format](ExportSheetState& state) { state.options.format = format; });
    });
    connect(scope_, &QComboBox::activated, this, [this](int index) {
        const bool only = scope_->itemData(index).toInt() == 1;
        edit([only](ExportSheetState& state) { state.sectionOnly = only; });
    });
    // The pointer to member names the option a toggle writes, so one handler serves all four. It
    // is captured by value, as field is gone once bindToggle returns.
    const auto bindToggle = [this](Toggle* toggle, bool ExportOptions::*field) {
        connect(toggle, &Toggle::clicked, this, [this, field](bool on) {
            edit([field, on](ExportSheetState& state) { state.options.*field = on; });
        });
    };
    bindToggle(titlePage_, &ExportOptions::titlePage);
    bindToggle(synopses_, &ExportOptions::includeSynopses);
    bindToggle(illustrations_, &ExportOptions::includeIllustrations);
    bindToggle(notes_, &ExportOptions::includeNotes);
    connect(text_, &ExportTextSection::edited, this, &ExportSheet::edit);
    connect(page_, &ExportPageSection::edited, this, &ExportSheet::edit);
    connect(print_, &ExportPrintSection::edited, this, &ExportSheet::edit);
    // This finds the fields that are already descendants of the sheet, so the sections must be in
    // the form by now; a field created later would not be connected. The line edit emits
    // returnPressed before the key event travels up to the sheet, so the flag is set in time for
    // keyPressEvent.
    for (auto* field : findChildren<MillimetreField*>())
        connect(field, &QLineEdit::returnPressed, this, [this] { returnInField_ = true; });
    // "Cancel" closes the sheet, or stops the export that runs; after an export that cut text the
    // pair is "Export Again…" and "Done".
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The running export is tested first because the note of an earlier export is still set
        // while "Export Again…" runs. With the tests swapped, Cancel would call runExport, which
        // returns at once, and the export could not be stopped from here.
        if (exporting())
            stopExport();
        else if (state_.overflowNote)
            runExport();
        else
            model_.setShowingExport(false);
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        if (state_.overflowNote)
            model_.setShowingExport(false);
        else
            runExport();
    });
    // The result holds either a plan or the message of a failure. Both become a SheetPlanOutcome,
    // so showPlan treats them alike.
    connect(planWorker_, &SheetPlanWorker::planned, this, [this](const SheetPlanWorker::Result& result) {
        if (const auto* plan = std::get_if<PagePlan>(&result))
            showPlan(sheetPlanOutcome(*plan));
        else
            showPlan(sheetPlanFailure(std::get<std::string>(result)));
    });
    // An export that ends within 300 ms never shows the progress row, since
    // setExportRunning(false) stops this timer before it fires. That spares short exports a
    // flicker.
    progressDelay_->setSingleShot(true);
    progressDelay_->setInterval(300);
    connect(progressDelay_, &QTimer::timeout, this, [this] { progressRow_->show(); });
    // The progress is polled 20 times a second from the interface's own thread, so the export's
    // thread never touches a widget.
    progressTick_->setInterval(50);
    connect(progressTick_, &QTimer::timeout, this, [this] {
        if (!run_)
            return;
        progressBar_->setValue(static_cast<int>(run_->fraction() * 1000));
        progressPhase_->setText(run_->phase());
    });
    // Quitting stops the export and waits for it, so no temporary is left behind.
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (run_) {
                run_->stop();
                run_->wait();
            }
        });
}

void ExportSheet::edit(const std::function<void(ExportSheetState&)>& change)
{
    // The change is complete before anything is redrawn, so a caller may set several fields in one
    // call and cause one refresh and at most one new plan.
    change(state_);
    refresh();
}

void ExportSheet::refresh()
{
    const auto& options = state_.options;
    selectData(*format_, static_cast<int>(options.format));
    selectData(*scope_, state_.sectionOnly ? 1 : 0);
    titlePage_->setChecked(options.titlePage);
    synopses_->setChecked(options.includeSynopses);
    illustrations_->setChecked(options.includeIllustrations);
    // Set on every refresh because the help text depends on the format, which may just have
    // changed.
    illustrations_->setToolTip(plainToolTip(illustrationsHelp(options.format)));
    notes_->setChecked(options.includeNotes);

    // The sections are displayed even when hidden, so one that appears after a change of format
    // already shows the current state. A PDF is the only format with the print section.
    text_->setVisible(isStyled(options.format));
    text_->display(state_);
    page_->setVisible(isPaged(options.format));
    page_->display(state_);
    print_->setVisible(options.format == ExportFormat::pdf);
    print_->display(state_);

    // An empty note means there is nothing to report; its rule and its padded box then go too,
    // leaving no gap in the foot.
    const QString note = pendingSuggestionNote(state_.pendingSuggestionCount());
    pendingNote_->setText(note);
    pendingRule_->setVisible(!note.isEmpty());
    pendingNote_->parentWidget()->setVisible(!note.isEmpty());
    refreshFoot();
    schedulePlan();
}

// Kept apart from refresh because the end of an export changes only the notes and the buttons. It
// redraws these without touching the form or asking for a plan.
void ExportSheet::refreshFoot()
{
    overflowNote_->setText(state_.overflowNote.value_or(QString()));
    overflowRule_->setVisible(state_.overflowNote.has_value());
    overflowRow_->setVisible(state_.overflowNote.has_value());
    error_->setText(state_.error.value_or(QString()));
    errorRule_->setVisible(state_.error.has_value());
    error_->parentWidget()->setVisible(state_.error.has_value());
    // The buttons swap roles by text alone, and their click handlers test overflowNote as well, so
    // label and action have to follow the same condition. The check of exporting() keeps "Cancel"
    // in place while a second export runs with the old note still set.
    const bool again = state_.overflowNote.has_value() && !exporting();
    cancel_->setText(again ? QStringLiteral("Export Again\u2026") : QStringLiteral("Cancel"));
    export_->setText(again ? QStringLiteral("Done") : QStringLiteral("Export\u2026"));
}

void ExportSheet::showEvent(QShowEvent* event)
{
    // Made default once inside its dialog, so that the dialog keeps it as its main default button.
    export_->setDefault(true);
    QWidget::showEvent(event);
}

void ExportSheet::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event keeps it from reaching the parent, where Escape would close a dialog
    // while the export is still being written.
    if (exporting() && event->key() == Qt::Key_Escape) {
        stopExport();
        event->accept();
        return;
    }
    // Return in a millimetre field commits the field; it does not press the default button.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The exchange stands first so that any key that arrives here clears the flag. Behind isReturn
    // it would be skipped for other keys, and a flag left over would swallow a later Return meant
    // for the default button.
    if (std::exchange(returnInField_, false) && isReturn) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExportSheet::setPlanner(Planner planner)
{
    planner_ = std::move(planner);
    // An empty optional equals no input, so schedulePlan cannot take its early return and the new
    // planner gets to work even though the choices are the same.
    plannedInput_.reset();
    schedulePlan();
}

bool ExportSheet::planning() const
{
    return planWorker_->busy();
}

void ExportSheet::schedulePlan()
{
    // refresh calls this after every edit, so the comparison is what keeps an edit that does not
    // affect the plan from starting the work again.
    const auto input = state_.planInput();
    if (plannedInput_ == input)
        return;
    plannedInput_ = input;
    const auto& options = state_.options;
    // Only a PDF printed on sheets has a plan. In the other cases the worker is cleared and the
    // old text dropped, or the print section would show a plan that no longer belongs to the
    // choices.
    if (options.format != ExportFormat::pdf || options.printAs != PrintAs::sheets) {
        planWorker_->clear();
        if (state_.sheetPlan) {
            state_.sheetPlan.reset();
            print_->display(state_);
        }
        return;
    }
    // The store's current project with the sheet's page, as the export would write it.
    Project project = model_.queries().findProject(state_.project.id).value_or(state_.project);
    project.page = state_.page;
    ExportOptions copy = options;
    copy.sectionID = state_.exportSectionID();
    const auto loader = model_.queries().makeImageLoader(project.id);
    // The closure owns copies of the planner, the project and the options because it runs on the
    // worker's thread, while the author may go on editing state_. When no loader is available, an
    // empty PictureLoader takes its place.
    planWorker_->request(
        [planner = planner_, project = std::move(project), options = std::move(copy),
            loader = loader ? PictureLoader(*loader) : PictureLoader()](
            const ExportProgress& progress) { return planner(project, options, loader, progress); });
}

// Changes state_ directly and not through edit, so an arriving plan redraws the print section
// without going through schedulePlan again. marksByDefault keeps its earlier value when the
// outcome brings none, as the outcome of a failure may.
void ExportSheet::showPlan(const SheetPlanOutcome& outcome)
{
    state_.sheetPlan = outcome.text;
    if (outcome.marksByDefault)
        state_.marksByDefault = *outcome.marksByDefault;
    print_->display(state_);
    Q_EMIT previewShown();
}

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
    // No path and an empty path both count as cancelling: nothing has been changed by now, and
    // exportEnded is not emitted because no export began.
    if (!file || file->empty())
        return;

    // The page setup goes back to the project first, as one undoable step, only when it differs.
    if (state_.page != effectivePageSetup(model_.defaults(), found)) {
        try {
            store.library().setPageSetup(projectID, state_.page);
        } catch (const Error& error) {
            // A failure here ends the export before run_ is set and before a file is written, so
            // the form was never disabled and needs no reset.
            state_.error = exportFailed(error.message());
            refreshFoot();
            Q_EMIT exportEnded();
            return;
        }
    }
    // Both conversions may give nothing, for a trim or margins the older options cannot express.
    // The option then keeps the value it had in state_.
    if (const auto size = pageSizeFromTrimSize(state_.page.trim))
        options.pageSize = *size;
    if (const auto margin = uniformMargin(state_.page.margins))
        options.marginMM = *margin;

    // Read again because setPageSetup may just have changed the stored project; found still has
    // the page from before.
    const Project project = store.findProject(projectID).value_or(found);
    const auto loader = store.makeImageLoader(projectID);
    const Instant date = std::chrono::system_clock::now();
    // Everything the writer needs is copied into the closure, including the writer itself, so
    // nothing on the export's thread reads the sheet. The date is taken once, before the start.
    run_ = new ExportRun(
        [writer = writer_, project, options, file = *file,
            loader = loader ? PictureLoader(*loader) : PictureLoader(),
            date](const ExportProgress& progress) {
            return writer(project, options, file, loader, date, progress);
        },
        this);
    connect(run_, &ExportRun::finished, this,
        [this, options, projectID, file = *file](const ExportRun::Outcome& outcome) {
            // run_ is cleared first so that exporting() is already false when refreshFoot picks
            // the button texts; otherwise "Export Again…" would not appear. The run is deleted
            // later and not here, because this handler is called from its own signal.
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
                const auto& overflow = outcome.written->overflow;
                if (overflow.empty()) {
                    // Emitted before the sheet is closed, and followed by a return, so that no
                    // member is used after the close.
                    Q_EMIT exportEnded();
                    model_.setShowingExport(false);
                    return;
                }
                const Project now = model_.queries().findProject(projectID).value_or(state_.project);
                state_.overflowNote = overflowReport(now, overflow);
                refreshFoot();
            }
            Q_EMIT exportEnded();
        });
    setExportRunning(true);
}

// This only asks the run to end. exporting() stays true and the form stays disabled until the
// finished handler has run.
void ExportSheet::stopExport()
{
    if (run_)
        run_->stop();
}

void ExportSheet::setExportRunning(bool running)
{
    form_->setEnabled(!running);
    export_->setEnabled(!running);
    if (running) {
        cancel_->setText(QStringLiteral("Cancel"));
        // Disabling the form takes the focus from the control that had it, so it moves to the
        // button that still works.
        cancel_->setFocus();
        progressBar_->setValue(0);
        progressDelay_->start();
        progressTick_->start();
        // Escape and closing the window stop the export instead of closing the sheet under it.
        watchedWindow_ = window();
        // When the sheet is itself the window, no filter is needed for Escape, as keyPressEvent
        // handles it.
        if (watchedWindow_ && watchedWindow_ != this)
            watchedWindow_->installEventFilter(this);
    } else {
        progressDelay_->stop();
        progressTick_->stop();
        progressRow_->hide();
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_.clear();
    }
}

bool ExportSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && exporting()) {
        // The author closing the window; the application closing the sheet closes it, and the
        // sheet's end stops the export.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            stopExport();
            return true;
        }
        // The filter sees the key before the window does, so a dialog cannot act on Escape first.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stopExport();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vellory::app

#include "book/ExportSheet.h"

#include "book/ExportForm.h"
#include "book/ExportPageSection.h"
#include "book/ExportPrintSection.h"
#include "book/ExportRun.h"
#include "book/ExportTextSection.h"
#include "book/MillimetreField.h"
#include "book/SheetPlanWorker.h"
#include "core/AppModel.h"
#include "model/file/RawValue.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Rule.h"
#include "widgets/SheetFrame.h"
#include "widgets/Swatch.h"
#include "widgets/Toggle.h"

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

QWidget* padded(QWidget* content, int horizontal, int vertical, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->addWidget(content);
    return box;
}

} // namespace

ExportSheet::ExportSheet(AppModel& model, const Project& project, std::optional<SidebarItem> selection, QWidget* parent)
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

    for (const ExportFormat format : allCases<ExportFormat>())
        format_->addItem(qtText(title(format)), static_cast<int>(format));
    scope_->addItem(QStringLiteral("Whole project"), 0);
    if (state_.section)
        scope_->addItem(plainMenuText(sectionOnlyTitle(*state_.section)), 1);
    else
        scope_->setToolTip(plainToolTip(QStringLiteral("Open a section in the outline to export it on its own.")));
    scope_->setEnabled(state_.section.has_value());

    auto* title = plainLabel(QStringLiteral("Export"), this);
    auto titleFont = sansFont(22, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.44);
    title->setFont(titleFont);

    auto* form = form_ = new QWidget(this);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(20, 20, 20, 20);
    formLayout->setSpacing(0);
    formLayout->addWidget(formRow(QStringLiteral("Format"), format_, form));
    formLayout->addWidget(formRow(QStringLiteral("Export"), scope_, form));
    formLayout->addWidget(toggleRow(QStringLiteral("Title page"), titlePage_, form));
    formLayout->addWidget(toggleRow(QStringLiteral("Section synopses"), synopses_, form));
    formLayout->addWidget(toggleRow(QStringLiteral("Illustrations"), illustrations_, form));
    formLayout->addWidget(toggleRow(QStringLiteral("Author notes"), notes_, form));
    formLayout->addWidget(text_);
    formLayout->addWidget(page_);
    formLayout->addWidget(print_);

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
    progressLayout->setContentsMargins(20, 12, 20, 0);
    progressLayout->setSpacing(4);
    progressPhase_ = formNote(11, progressRow_);
    progressBar_ = new QProgressBar(progressRow_);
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

    // The title and the buttons stay in view; the form scrolls between them on a small screen.
    auto* head = new QWidget(this);
    auto* headLayout = sheetColumn(head);
    headLayout->addWidget(padded(title, 20, 20, head));
    headLayout->addWidget(new Rule(head));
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
    sheetColumn(this)->addWidget(new SheetFrame(head, form, foot, this));

    connect(format_, &QComboBox::activated, this, [this](int index) {
        const auto format = static_cast<ExportFormat>(format_->itemData(index).toInt());
        edit([format](ExportSheetState& state) { state.options.format = format; });
    });
    connect(scope_, &QComboBox::activated, this, [this](int index) {
        const bool only = scope_->itemData(index).toInt() == 1;
        edit([only](ExportSheetState& state) { state.sectionOnly = only; });
    });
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
    for (auto* field : findChildren<MillimetreField*>())
        connect(field, &QLineEdit::returnPressed, this, [this] { returnInField_ = true; });
    // "Cancel" closes the sheet, or stops the export that runs; after an export that cut text the
    // pair is "Export Again…" and "Done".
    connect(cancel_, &QPushButton::clicked, this, [this] {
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
    connect(planWorker_, &SheetPlanWorker::planned, this, [this](const SheetPlanWorker::Result& result) {
        if (const auto* plan = std::get_if<PagePlan>(&result))
            showPlan(sheetPlanOutcome(*plan));
        else
            showPlan(sheetPlanFailure(std::get<std::string>(result)));
    });
    progressDelay_->setSingleShot(true);
    progressDelay_->setInterval(300);
    connect(progressDelay_, &QTimer::timeout, this, [this] { progressRow_->show(); });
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

    refresh();
}

void ExportSheet::edit(const std::function<void(ExportSheetState&)>& change)
{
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
    illustrations_->setToolTip(plainToolTip(illustrationsHelp(options.format)));
    notes_->setChecked(options.includeNotes);

    text_->setVisible(isStyled(options.format));
    text_->display(state_);
    page_->setVisible(isPaged(options.format));
    page_->display(state_);
    print_->setVisible(options.format == ExportFormat::pdf);
    print_->display(state_);

    const QString note = pendingSuggestionNote(state_.pendingSuggestionCount());
    pendingNote_->setText(note);
    pendingRule_->setVisible(!note.isEmpty());
    pendingNote_->parentWidget()->setVisible(!note.isEmpty());
    refreshFoot();
    schedulePlan();
}

void ExportSheet::refreshFoot()
{
    overflowNote_->setText(state_.overflowNote.value_or(QString()));
    overflowRule_->setVisible(state_.overflowNote.has_value());
    overflowRow_->setVisible(state_.overflowNote.has_value());
    error_->setText(state_.error.value_or(QString()));
    errorRule_->setVisible(state_.error.has_value());
    error_->parentWidget()->setVisible(state_.error.has_value());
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
    if (exporting() && event->key() == Qt::Key_Escape) {
        stopExport();
        event->accept();
        return;
    }
    // Return in a millimetre field commits the field; it does not press the default button.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (std::exchange(returnInField_, false) && isReturn) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vellory::app

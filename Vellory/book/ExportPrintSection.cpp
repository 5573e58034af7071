/*
 * Builds the print controls, reports each choice as a function that edits the export options, and
 * shows a text preview of the sheet plan. Pickers carry enum values or counts as item data, with
 * -1 for automatic, so the same number serves both ways: a choice is read from the data, and
 * display finds the row by it. Rows below the first picker share one container that is hidden
 * unless sheets are printed. The preview is rebuilt only when the plan differs from the one last
 * shown.
 */
#include "book/ExportPrintSection.h"

#include "book/ExportForm.h"
#include "export/sheets/SheetSize.h"
#include "model/file/RawValue.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Toggle.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// The data of a picker row that selects none (automatic).
constexpr int automatic = -1;

// The enum's number is stored beside the title, so rows can be found by value whatever order
// allCases gives.
template<class E> void addCases(QComboBox& picker)
{
    for (const E value : allCases<E>())
        picker.addItem(qtText(title(value)), static_cast<int>(value));
}

// Encodes an optional as picker data. It relies on no enumerator having the value -1, which would
// read as automatic.
template<class T> int dataOf(const std::optional<T>& value)
{
    return value ? static_cast<int>(*value) : automatic;
}

QString automaticSheetTitle(const TrimSize& trim)
{
    const auto smallest = smallestHolding(trim);
    return QStringLiteral("Automatic (%1)").arg(smallest ? qtText(title(*smallest)) : QStringLiteral("none fits"));
}

} // namespace

ExportPrintSection::ExportPrintSection(QWidget* parent)
    : QWidget(parent)
    , sheetRows_(new QWidget(this))
    , preview_(new QWidget(this))
    , previewLayout_(new QVBoxLayout(preview_))
{
    // Receives the row widget from each picker call; it must be added to a layout before the next
    // call overwrites it. Rows that are later hidden on their own go into members instead.
    QWidget* row = nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(formSectionHeader(QStringLiteral("Print"), this));
    printAs_ = picker(QStringLiteral("Print as"),
        QStringLiteral("Sheets: two pages on each side of a larger sheet, in the order that reads right once the "
                       "sheets are folded in groups, ready to sew and glue."),
        row);
    addCases<PrintAs>(*printAs_);
    layout->addWidget(row);
    layout->addWidget(sheetRows_);

    auto* rows = new QVBoxLayout(sheetRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    sheet_ = picker(QStringLiteral("Sheet"), {}, row);
    rows->addWidget(row);
    binding_ = picker(QStringLiteral("Binding"), {}, row);
    addCases<BindingStyle>(*binding_);
    rows->addWidget(row);
    signature_ = picker(QStringLiteral("Sheets per signature"), {}, signatureRow_);
    signature_->addItem(QStringLiteral("Automatic"), automatic);
    // A sheet folded once carries two pages on each side, hence four: 3 sheets read as 3 (12
    // pages).
    for (int sheets = 1; sheets <= 8; ++sheets)
        signature_->addItem(QStringLiteral("%1 (%2 pages)").arg(sheets).arg(4 * sheets), sheets);
    rows->addWidget(signatureRow_);
    lastSignature_ = picker(QStringLiteral("Last signature"), {}, lastSignatureRow_);
    addCases<LastSignature>(*lastSignature_);
    rows->addWidget(lastSignatureRow_);
    duplex_ = picker(QStringLiteral("Two-sided printing"),
        QStringLiteral("Fronts, then backs: for a printer that prints one side. The instructions page says how to "
                       "put the stack back."),
        row);
    addCases<DuplexMode>(*duplex_);
    rows->addWidget(row);
    rows->addWidget(toggleRow(QStringLiteral("Creep"), creep_, sheetRows_));
    creep_->setToolTip(plainToolTip(QStringLiteral(
        "Moves the pages of inner sheets towards the fold by the paper's thickness (set on the Overview), so "
        "the outer margins match once folded.")));
    rows->addWidget(toggleRow(QStringLiteral("Collation marks"), marks_, sheetRows_));
    marks_->setToolTip(plainToolTip(QStringLiteral(
        "A black mark on each signature's fold, a step lower each time, so the stacked signatures show a "
        "line down the spine.")));
    rows->addWidget(toggleRow(QStringLiteral("Instructions page"), instructions_, sheetRows_));
    instructions_->setToolTip(plainToolTip(QStringLiteral(
        "A first page saying how to print, fold and check the sheets. It is not part of the book.")));
    previewLayout_->setContentsMargins(0, 8, 0, 4);
    previewLayout_->setSpacing(4);
    // Moves the preview into the rows' container, so it disappears with them when book pages are
    // printed.
    rows->addWidget(preview_);

    // activated fires on the author's choice and not on setCurrentIndex, so display cannot echo an
    // edit. The data is read at once and captured as a number, because the index may mean another
    // size after the sheet list is rebuilt.
    const auto onPick = [this](QComboBox* picker, auto apply) {
        connect(picker, &QComboBox::activated, this, [this, picker, apply](int index) {
            const int data = picker->itemData(index).toInt();
            Q_EMIT edited([apply, data](ExportSheetState& state) { apply(state.options, data); });
        });
    };
    onPick(printAs_, [](ExportOptions& options, int data) { options.printAs = static_cast<PrintAs>(data); });
    onPick(sheet_, [](ExportOptions& options, int data) {
        options.sheets.sheetSize
            = data == automatic ? std::nullopt : std::optional(static_cast<SheetSize>(data));
    });
    onPick(binding_,
        [](ExportOptions& options, int data) { options.sheets.binding = static_cast<BindingStyle>(data); });
    onPick(signature_, [](ExportOptions& options, int data) {
        options.sheets.sheetsPerSignature = data == automatic ? std::nullopt : std::optional<std::int64_t>(data);
    });
    onPick(lastSignature_,
        [](ExportOptions& options, int data) { options.sheets.lastSignature = static_cast<LastSignature>(data); });
    onPick(duplex_, [](ExportOptions& options, int data) { options.sheets.duplex = static_cast<DuplexMode>(data); });
    const auto onToggle = [this](Toggle* toggle, auto apply) {
        connect(toggle, &Toggle::clicked, this, [this, apply](bool on) {
            Q_EMIT edited([apply, on](ExportSheetState& state) { apply(state.options.sheets, on); });
        });
    };
    onToggle(creep_, [](SheetOptions& sheets, bool on) { sheets.creep = on; });
    onToggle(marks_, [](SheetOptions& sheets, bool on) { sheets.collationMarks = on; });
    onToggle(instructions_, [](SheetOptions& sheets, bool on) { sheets.instructions = on; });
}

// The row owns the picker, which is created without a parent. The row starts as a child of this
// section and moves when the layout of sheetRows_ takes it.
QComboBox* ExportPrintSection::picker(const QString& label, const QString& help, QWidget*& row)
{
    auto* picker = new QComboBox;
    if (!help.isEmpty())
        picker->setToolTip(plainToolTip(help));
    row = formRow(label, picker, this);
    return picker;
}

void ExportPrintSection::display(const ExportSheetState& state)
{
    const auto& options = state.options;
    const auto& sheets = options.sheets;
    selectData(*printAs_, static_cast<int>(options.printAs));
    sheetRows_->setVisible(options.printAs == PrintAs::sheets);

    {
        // The sizes that hold two pages of the trim, listed anew only when the trim changes (a list
        // open in the author's hands stays as it is); a chosen size that no longer holds two pages
        // stays chosen, shown but not offered.
        const QSignalBlocker blocker(sheet_);
        if (listedTrim_ != state.page.trim) {
            listedTrim_ = state.page.trim;
            sheet_->clear();
            sheet_->addItem(automaticSheetTitle(state.page.trim), automatic);
            for (const SheetSize size : allCases<SheetSize>()) {
                if (holdsTwo(size, state.page.trim))
                    sheet_->addItem(qtText(title(size)), static_cast<int>(size));
            }
        }
        // Automatic is -1 and matches the first row, index 0. A chosen size missing from the list
        // gives index -1, and only then does the placeholder show, naming that size.
        const int index = sheet_->findData(dataOf(sheets.sheetSize));
        sheet_->setPlaceholderText(sheets.sheetSize ? qtText(title(*sheets.sheetSize)) : QString());
        sheet_->setCurrentIndex(index);
    }
    selectData(*binding_, static_cast<int>(sheets.binding));
    // Hidden rows still get their values below, so switching the binding back shows the stored
    // choices.
    const bool signatures = sheets.binding == BindingStyle::signatures;
    signatureRow_->setVisible(signatures);
    lastSignatureRow_->setVisible(signatures);
    // A stored count outside 1 to 8 has no row and leaves the picker blank, while the option
    // itself stays as it is.
    selectData(*signature_, sheets.sheetsPerSignature ? static_cast<int>(*sheets.sheetsPerSignature) : automatic);
    selectData(*lastSignature_, static_cast<int>(sheets.lastSignature));
    selectData(*duplex_, static_cast<int>(sheets.duplex));
    creep_->setChecked(sheets.creep);
    // With no stored choice the toggle shows the state's default; a click then stores an explicit
    // true or false, which no longer follows it.
    marks_->setChecked(sheets.collationMarks.value_or(state.marksByDefault));
    instructions_->setChecked(sheets.instructions);
    displayPreview(state.sheetPlan);
}

void ExportPrintSection::displayPreview(const std::optional<ExportSheetState::SheetPlanText>& plan)
{
    preview_->setVisible(plan.has_value());
    if (plan == shownPlan_)
        return;
    shownPlan_ = plan;
    // takeAt hands over the layout item but does not delete its widget, so both are deleted, or
    // the old lines would stay on as children of the preview.
    while (auto* item = previewLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!plan)
        return;
    const auto addLine = [this](const QString& text, const QColor& color) {
        auto* line = plainLabel(text, preview_);
        line->setFont(sansFont(11));
        line->setWordWrap(true);
        Palette::setTextColor(*line, color);
        previewLayout_->addWidget(line);
    };
    addLine(plan->summary, Palette::ink());
    for (const QString& note : plan->notes)
        addLine(note, Palette::muted());
}

QStringList ExportPrintSection::previewLines() const
{
    QStringList lines;
    // isVisibleTo asks about the preview relative to this section, so lines are returned even
    // before the window is shown; a plan whose rows are hidden gives none.
    if (!shownPlan_ || !preview_->isVisibleTo(this))
        return lines;
    lines << shownPlan_->summary << shownPlan_->notes;
    return lines;
}

} // namespace vellory::app

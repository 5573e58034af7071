/*
 * Lays out the text options as form rows and reports a user's change as a function to run on the
 * sheet state, while display writes a state back into the controls. The widget keeps no state of
 * its own, so the effect of one choice on another row, such as a new font on the preset row, shows
 * only after display is called again. Reading and writing rely on the enum number stored as each
 * row's data, not on the row's position.
 */
#include "book/ExportTextSection.h"

#include "book/ExportForm.h"
#include "export/ExportFont.h"
#include "export/ExportLineSpacing.h"
#include "export/ExportParagraphStyle.h"
#include "model/file/RawValue.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Toggle.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

const QString customHelp = QStringLiteral("Your own choices. Pick a preset to start from one.");

// Makes one row per enum case and stores the case's number as the row's data, which caseOf turns
// back into the enum.
template<typename E> QComboBox* pickerOf(QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    for (const E value : allCases<E>())
        picker->addItem(qtText(title(value)), static_cast<int>(value));
    return picker;
}

// The index must be that of a row with data. A separator or an index out of range has none, and
// toInt would quietly turn that into 0.
template<typename E> E caseOf(const QComboBox& picker, int index)
{
    return static_cast<E>(picker.itemData(index).toInt());
}

} // namespace

ExportTextSection::ExportTextSection(QWidget* parent)
    : QWidget(parent)
    , preset_(pickerOf<ExportPreset>(this))
    , font_(pickerOf<ExportFont>(this))
    , heading_(new QComboBox(this))
    , size_(new QSpinBox(this))
    , spacing_(pickerOf<ExportLineSpacing>(this))
    , paragraphs_(pickerOf<ExportParagraphStyle>(this))
    , readingApps_(formNote(11, this))
{
    heading_->addItem(QStringLiteral("Same as text"), noneData);
    // The separator takes row 1, so the fonts start at row 2. Rows and enum numbers therefore
    // differ, and the handler below reads the data instead of the index.
    heading_->insertSeparator(1);
    for (const ExportFont font : allCases<ExportFont>())
        heading_->addItem(qtText(title(font)), static_cast<int>(font));

    const auto range = ExportOptions::fontSizeRange;
    // Narrowing the range can move the spin box off its initial value and fire valueChanged. The
    // connection is made further down, so building the form emits no edit.
    size_->setRange(static_cast<int>(range.lowest), static_cast<int>(range.highest));
    size_->setSuffix(QStringLiteral(" pt"));
    size_->setToolTip(plainToolTip(QStringLiteral("The size of body text. Headings keep their proportion to it.")));
    size_->setAccessibleName(QStringLiteral("Size"));
    readingApps_->setText(QStringLiteral("Reading apps let the reader choose their own font and size."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(formSectionHeader(QStringLiteral("Text"), this));
    layout->addWidget(formRow(QStringLiteral("Preset"), preset_, this));
    layout->addWidget(formRow(QStringLiteral("Font"), font_, this));
    layout->addWidget(formRow(QStringLiteral("Headings"), heading_, this));
    layout->addWidget(formRow(QStringLiteral("Size"), size_, this));
    layout->addWidget(formRow(QStringLiteral("Line spacing"), spacing_, this));
    layout->addWidget(formRow(QStringLiteral("Paragraphs"), paragraphs_, this));
    layout->addWidget(toggleRow(QStringLiteral("Justified"), justified_, this));
    layout->addWidget(readingApps_);
    // pageBreaks_ is null until toggleRow has run, so the tooltip and the connection have to come
    // after it. The same goes for justified_.
    pageBreaksRow_ = toggleRow(QStringLiteral("Chapters start a new page"), pageBreaks_, this);
    pageBreaks_->setToolTip(plainToolTip(QStringLiteral("Applies when the file is printed.")));
    layout->addWidget(pageBreaksRow_);

    // activated fires for a user's choice only, not when display selects a row. It also fires when
    // the current row is picked again, which applies the preset once more.
    connect(preset_, &QComboBox::activated, this, &ExportTextSection::choosePreset);
    connect(font_, &QComboBox::activated, this, [this](int index) {
        const auto font = caseOf<ExportFont>(*font_, index);
        // The edit captures the value itself, not the picker, so it gives the same result whenever
        // the receiver runs it.
        Q_EMIT edited([font](ExportSheetState& state) { state.options.font = font; });
    });
    connect(heading_, &QComboBox::activated, this, [this](int index) {
        const int data = heading_->itemData(index).toInt();
        // An empty heading font stands for "Same as text"; noneData must be caught before the
        // cast, since it is no font.
        const auto font = data == noneData ? std::nullopt : std::optional(static_cast<ExportFont>(data));
        Q_EMIT edited([font](ExportSheetState& state) { state.options.headingFont = font; });
    });
    // Unlike activated, valueChanged also fires when code sets the value, which is why display
    // blocks this spin box's signals.
    connect(size_, &QSpinBox::valueChanged, this, [this](int size) {
        Q_EMIT edited([size](ExportSheetState& state) { state.options.fontSize = size; });
    });
    connect(spacing_, &QComboBox::activated, this, [this](int index) {
        const auto spacing = caseOf<ExportLineSpacing>(*spacing_, index);
        Q_EMIT edited([spacing](ExportSheetState& state) { state.options.lineSpacing = spacing; });
    });
    connect(paragraphs_, &QComboBox::activated, this, [this](int index) {
        const auto style = caseOf<ExportParagraphStyle>(*paragraphs_, index);
        Q_EMIT edited([style](ExportSheetState& state) { state.options.paragraphStyle = style; });
    });
    connect(justified_, &Toggle::clicked, this, [this](bool on) {
        Q_EMIT edited([on](ExportSheetState& state) { state.options.justified = on; });
    });
    connect(pageBreaks_, &Toggle::clicked, this, [this](bool on) {
        Q_EMIT edited([on](ExportSheetState& state) { state.options.pageBreaks = on; });
    });
}

void ExportTextSection::choosePreset(int index)
{
    const int data = preset_->itemData(index).toInt();
    // "Custom" only describes the current state and has nothing to apply, so choosing it emits no
    // edit.
    if (data == noneData)
        return;
    const auto preset = static_cast<ExportPreset>(data);
    Q_EMIT edited([preset](ExportSheetState& state) { state.applyPreset(preset); });
}

void ExportTextSection::display(const ExportSheetState& state)
{
    const auto& options = state.options;
    const auto current = state.currentPreset();
    {
        const QSignalBlocker blocker(preset_);
        const int presets = static_cast<int>(allCases<ExportPreset>().size());
        // The "Custom" row exists only while no preset matches. With four presets, the separator
        // goes in at row 4 and "Custom" lands at row 5; once a preset matches again, row 4 is
        // removed until four rows are left. The count check keeps repeated calls from adding the
        // row twice.
        if (!current && preset_->count() == presets) {
            preset_->insertSeparator(presets);
            preset_->addItem(QStringLiteral("Custom"), noneData);
        } else if (current && preset_->count() > presets) {
            while (preset_->count() > presets)
                preset_->removeItem(presets);
        }
    }
    // Comes after the rows are adjusted, because "Custom" must be in the list before it can be
    // selected.
    selectData(*preset_, current ? static_cast<int>(*current) : noneData);
    preset_->setToolTip(plainToolTip(current ? qtText(summary(*current)) : customHelp));

    selectData(*font_, static_cast<int>(options.font));
    selectData(*heading_, options.headingFont ? static_cast<int>(*options.headingFont) : noneData);
    {
        // A size outside the stepper's range (a hand-edited file) shows at the nearest end and stays
        // as it is until the author steps.
        const QSignalBlocker blocker(size_);
        // Without the blocker, a clamped or truncated number set here could come back as an edit
        // and overwrite the stored size.
        size_->setValue(static_cast<int>(ExportOptions::fontSizeRange.clamp(options.fontSize)));
    }
    selectData(*spacing_, static_cast<int>(options.lineSpacing));
    selectData(*paragraphs_, static_cast<int>(options.paragraphStyle));
    justified_->setChecked(options.justified);
    readingApps_->setVisible(options.format == ExportFormat::epub);
    pageBreaksRow_->setVisible(!isPaged(options.format));
    // Set even while the row is hidden, so it shows the stored choice as soon as a format brings
    // the row back.
    pageBreaks_->setChecked(options.pageBreaks);
}

} // namespace vellory::app

/*
 * Lays out the page controls and turns each change to them into a function that edits an
 * ExportSheetState. The section keeps no copy of the state: it emits edited with that function and
 * leaves applying it to the listener, while display carries a state back into the controls.
 */
#include "book/ExportPageSection.h"

#include "book/ExportForm.h"
#include "book/MarginFields.h"
#include "book/TrimPicker.h"
#include "widgets/PlainText.h"
#include "widgets/Toggle.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vellory::app {

ExportPageSection::ExportPageSection(QWidget* parent)
    : QWidget(parent)
    , trim_(new TrimPicker(this))
    , margins_(new MarginFields(this))
    , bookNote_(formNote(11, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(formSectionHeader(QStringLiteral("Page"), this));
    layout->addWidget(formRow(QStringLiteral("Page size"), trim_, this));
    layout->addWidget(formRow(QStringLiteral("Margins"), margins_, this));
    layout->addWidget(bookNote_);
    layout->addWidget(toggleRow(QStringLiteral("Page numbers"), pageNumbers_, this));
    layout->addWidget(toggleRow(QStringLiteral("Running header"), runningHeader_, this));
    runningHeader_->setToolTip(plainToolTip(QStringLiteral(
        "Your surname, the title and the page number at the top of each page, as manuscript submissions "
        "ask for.")));
    layout->addWidget(toggleRow(QStringLiteral("Chapters start a new page"), pageBreaks_, this));

    // Each edit captures the new value, not the control, so it can be applied later and touches
    // just the one field it names; the rest of the state stays as the listener has it.
    connect(trim_, &TrimPicker::trimWritten, this, [this](const TrimSize& trim) {
        Q_EMIT edited([trim](ExportSheetState& state) { state.page.trim = trim; });
    });
    connect(margins_, &MarginFields::marginsWritten, this, [this](const Margins& margins) {
        Q_EMIT edited([margins](ExportSheetState& state) { state.page.margins = margins; });
    });
    connect(pageNumbers_, &Toggle::clicked, this, [this](bool on) {
        Q_EMIT edited([on](ExportSheetState& state) { state.options.pageNumbers = on; });
    });
    connect(runningHeader_, &Toggle::clicked, this, [this](bool on) {
        Q_EMIT edited([on](ExportSheetState& state) { state.options.runningHeader = on; });
    });
    connect(pageBreaks_, &Toggle::clicked, this, [this](bool on) {
        Q_EMIT edited([on](ExportSheetState& state) { state.options.pageBreaks = on; });
    });
}

void ExportPageSection::display(const ExportSheetState& state)
{
    {
        // Whatever setTrim and setMargins signal would otherwise come back through the connections
        // above as edits by the author.
        const QSignalBlocker trimBlocker(trim_);
        const QSignalBlocker marginBlocker(margins_);
        trim_->setTrim(state.page.trim);
        // Facing pages are read from the state here; no control in this section writes them.
        margins_->setMargins(state.page.margins, state.page.facingPages);
    }
    const QString note = bookNote(state.page, state.options.format);
    bookNote_->setText(note);
    // An empty note hides the label, so it takes no room in the layout.
    bookNote_->setVisible(!note.isEmpty());
    pageNumbers_->setChecked(state.options.pageNumbers);
    runningHeader_->setChecked(state.options.runningHeader);
    pageBreaks_->setChecked(state.options.pageBreaks);
}

} // namespace vellory::app

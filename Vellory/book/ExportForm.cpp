/*
 * Builds the labelled rows, captions and notes that the export sections lay out, and sets their
 * pickers by stored value instead of by row position.
 */
#include "book/ExportForm.h"

#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Toggle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace vellory::app {

QWidget* formRow(const QString& label, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* text = plainLabel(label, row);
    text->setFont(sansFont(13));
    layout->addWidget(text);
    layout->addStretch(1);
    // The row takes ownership of the control, so a caller may pass one created without a parent.
    control->setParent(row);
    layout->addWidget(control);
    return row;
}

QWidget* toggleRow(const QString& label, Toggle*& toggle, QWidget* parent)
{
    toggle = new Toggle(label);
    return formRow(label, toggle, parent);
}

QLabel* formSectionHeader(const QString& word, QWidget* parent)
{
    auto* header = new CapsLabel(word, 10, parent);
    Palette::setTextColor(*header, Palette::muted());
    header->setContentsMargins(0, 14, 0, 4);
    return header;
}

QLabel* formNote(int size, QWidget* parent)
{
    auto* note = plainLabel({}, parent);
    note->setFont(sansFont(size));
    note->setWordWrap(true);
    Palette::setTextColor(*note, Palette::muted());
    return note;
}

// A value no row carries makes findData return -1, which clears the selection. The blocker keeps
// code-driven changes from being taken for the author's.
void selectData(QComboBox& picker, int value)
{
    const QSignalBlocker blocker(picker);
    picker.setCurrentIndex(picker.findData(value));
}

} // namespace vellory::app

/*
 * Keeps one trim size in step between a menu of names and two number fields. A choice in the menu
 * and a number written in a field both end in one write, which stores the trim, shows it and then
 * emits. A trim set from outside is stored and shown without the signal. The controls are filled
 * from the stored trim, so that trim decides what appears.
 */
#include "book/TrimPicker.h"

#include "book/MillimetreField.h"
#include "export/ExportPageSetup.h"
#include "model/records/PageSetupRules.h"
#include "model/records/TrimSizeText.h"
#include "widgets/Fonts.h"
#include "widgets/Formatting.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <array>

namespace vellory::app {

namespace {

// The order is shared by the menu rows, indexOf and choose: a size added or moved here has to be
// added or moved in indexOf too.
constexpr std::array<PageSize, 3> namedSizes {PageSize::a4, PageSize::letter, PageSize::a5};
// After the named sizes and the separator.
constexpr int customIndex = static_cast<int>(namedSizes.size()) + 1;

int indexOf(const TrimSize& trim)
{
    switch (trim.name) {
    case TrimSize::Name::a4:
        return 0;
    case TrimSize::Name::letter:
        return 1;
    case TrimSize::Name::a5:
        return 2;
    case TrimSize::Name::custom:
        break;
    }
    // With three named sizes the separator takes row 3, so the custom row is 4.
    return customIndex;
}

} // namespace

TrimPicker::TrimPicker(QWidget* parent)
    : QWidget(parent)
    , menu_(new QComboBox(this))
    , width_(new MillimetreField(PageSetupBounds::trimSide, this))
    , times_(plainLabel(QStringLiteral("×"), this))
    , height_(new MillimetreField(PageSetupBounds::trimSide, this))
    , unit_(plainLabel(QStringLiteral("mm"), this))
{
    menu_->setAccessibleName(QStringLiteral("Trim size"));
    menu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto size : namedSizes)
        menu_->addItem(itemText(size));
    menu_->insertSeparator(static_cast<int>(namedSizes.size()));
    menu_->addItem(QStringLiteral("Custom"));
    width_->setAccessibleName(QStringLiteral("Width in mm"));
    height_->setAccessibleName(QStringLiteral("Height in mm"));
    Palette::setTextColor(*times_, Palette::muted());
    unit_->setFont(sansFont(12));
    Palette::setTextColor(*unit_, Palette::muted());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(menu_, 0, Qt::AlignVCenter);
    for (auto* widget : std::initializer_list<QWidget*> {width_, times_, height_, unit_})
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    // activated comes only from a choice by the user, so a row set by show() does not come back as
    // a write.
    connect(menu_, &QComboBox::activated, this, &TrimPicker::choose);
    connect(width_, &MillimetreField::valueWritten, this, [this](double width) {
        // The other side comes from the current trim: a width of 170 written on a custom 148 × 210
        // gives 170 × 210.
        write(TrimSize::custom(width, millimetres(trim_).height));
    });
    connect(height_, &MillimetreField::valueWritten, this, [this](double height) {
        write(TrimSize::custom(millimetres(trim_).width, height));
    });
    show();
}

QString TrimPicker::itemText(PageSize size)
{
    const auto sides = millimetres(trimSizeFromPageSize(size));
    return qtText(title(size)) + QStringLiteral("  ") + millimetreText(sides.width, 1) + QStringLiteral(" × ")
        + millimetreText(sides.height, 1) + QStringLiteral(" mm");
}

void TrimPicker::setTrim(const TrimSize& trim)
{
    const bool same = trim == trim_;
    trim_ = trim;
    // An equal trim leaves the controls alone, so a binding that hands back what was just written
    // does not disturb them.
    if (!same)
        show();
}

void TrimPicker::choose(int index)
{
    if (index == customIndex) {
        const auto sides = millimetres(trim_);
        // Starting from A4 this keeps 210 × 297 and changes only the kind, so the fields appear
        // already filled. The separator's row matches neither branch and writes nothing.
        write(TrimSize::custom(sides.width, sides.height));
    } else if (index >= 0 && index < static_cast<int>(namedSizes.size())) {
        write(trimSizeFromPageSize(namedSizes[static_cast<std::size_t>(index)]));
    }
}

void TrimPicker::write(const TrimSize& trim)
{
    // Shown before the signal, so a slot that reads trim() gets the new one.
    setTrim(trim);
    Q_EMIT trimWritten(trim);
}

void TrimPicker::show()
{
    {
        const QSignalBlocker blocker(menu_);
        // The sizes in the locale of the moment.
        for (int index = 0; index < static_cast<int>(namedSizes.size()); ++index)
            menu_->setItemText(index, itemText(namedSizes[static_cast<std::size_t>(index)]));
        menu_->setCurrentIndex(indexOf(trim_));
    }
    const bool custom = trim_.name == TrimSize::Name::custom;
    for (auto* widget : std::initializer_list<QWidget*> {width_, times_, height_, unit_})
        widget->setVisible(custom);
    if (custom) {
        // A named size leaves the hidden fields with their old numbers; they are filled again here
        // when a custom trim is next shown.
        width_->setValue(trim_.customWidthMM);
        height_->setValue(trim_.customHeightMM);
    }
}

} // namespace vellory::app

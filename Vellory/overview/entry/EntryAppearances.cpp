/*
 * Shows which sections link to an entry and lets the user open, link or unlink them. Each show
 * filters the flattened outline for linked sections, rebuilds the chips if their visible data
 * changed, and keeps the project for the menu, which is filled later from that copy. Linking and
 * unlinking go to the store through one method that leaves the widgets untouched; the chips change
 * at the next show. The sections that mention the entry without a link are handed on to a child
 * widget.
 */
#include "overview/entry/EntryAppearances.h"

#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "overview/entry/EntryUnlinkedMentions.h"
#include "overview/entry/SectionMenuTitle.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/ButtonText.h"
#include "widgets/Chip.h"
#include "widgets/FlowLayout.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Shown.h"
#include "widgets/StatusColor.h"
#include "widgets/Swatch.h"
#include "widgets/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

bool links(const Section& section, const std::string& entryID)
{
    return std::find(section.entryIDs.cbegin(), section.entryIDs.cend(), entryID) != section.entryIDs.cend();
}

} // namespace

EntryAppearances::EntryAppearances(AppModel& model, const std::string& entryID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , entryID_(entryID)
    , empty_(plainLabel(QStringLiteral("Not linked to any section yet."), this))
    , chips_(new QWidget(this))
    , flow_(new FlowLayout(6, 6, chips_))
    , linkButton_(new MenuTextButton(this))
    , unlinked_(new EntryUnlinkedMentions(model, entryID, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    empty_->setFont(sansFont(13));
    Palette::setTextColor(*empty_, Palette::muted());
    column->addWidget(empty_);
    flow_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chips_);

    linkButton_->setObjectName(QStringLiteral("linkToSection"));
    linkButton_->setText(QStringLiteral("+ Link to section"));
    linkButton_->setFont(sansFont(12, QFont::Medium));
    setButtonTextColor(*linkButton_, Palette::muted());
    auto* menu = new QMenu(linkButton_);
    // The actions are made afresh for each opening, so they match the project and links of the
    // latest show.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillLinkMenu(*menu); });
    linkButton_->setMenu(menu);
    column->addWidget(linkButton_, 0, Qt::AlignLeft);
    column->addWidget(unlinked_);
}

std::vector<FlatSection> EntryAppearances::linkedRows(const Project& project, const std::string& entryID)
{
    // Rows are only removed, never moved, which keeps outline order. Each section has one row
    // however often it lists the entry.
    auto rows = flatSections(project);
    std::erase_if(rows, [&](const FlatSection& row) { return !links(row.section, entryID); });
    return rows;
}

void EntryAppearances::show(const Project& project, const CodexEntry& entry)
{
    // The menu is filled long after this call returns, so the project is kept for it.
    project_ = project;
    entryID_ = entry.id;
    const auto linked = linkedRows(project, entry.id);
    // Gathers what a chip displays, plus the id its buttons act on. A change to a section's text
    // alone leaves this list equal, and the existing chips stay, with their focus and hover state.
    decltype(shownChips_) chips;
    for (const auto& row : linked)
        chips.emplace_back(row.section.id, row.section.displayTitle(), row.section.status);
    if (chips != shownChips_) {
        shownChips_ = std::move(chips);
        // takeAt hands the item over to the caller, and deleting a layout item doesn't delete its
        // widget, so both go here. The widget is read from the item before the item is deleted.
        while (auto* item = flow_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& row : linked)
            flow_->addWidget(makeChip(row.section));
    }
    setShown(*empty_, linked.empty());
    setShown(*chips_, !linked.empty());
    const auto sectionCount = flatSections(project).size();
    // With 3 sections and 3 linked, nothing is left to offer and the button is hidden. The same
    // holds for a project without sections, where 0 < 0 is false.
    setShown(*linkButton_, linked.size() < sectionCount);
    linkButton_->setRoom(linked.empty() ? 0 : 4);
    unlinked_->show(project, entry);
}

QWidget* EntryAppearances::makeChip(const Section& section)
{
    const auto title = qtText(section.displayTitle());
    // The click handlers outlive the section passed in, so they capture a copy of its id.
    const auto sectionID = section.id;

    auto* pair = new QWidget;
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);

    auto* open = new QPushButton(pair);
    open->setObjectName(QStringLiteral("open"));
    open->setFlat(true);
    open->setCursor(Qt::PointingHandCursor);
    open->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    open->setToolTip(plainToolTip(QStringLiteral("Open ") + title));
    open->setAccessibleName(title);
    auto* label = new QHBoxLayout(open);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(5);
    auto* swatch = new Swatch(statusColor(section.status), 8, open);
    // Swatch and text lie on top of the button; letting the mouse through makes a click on either
    // one reach it.
    swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(swatch, 0, Qt::AlignVCenter);
    auto* text = plainLabel(title, open);
    text->setObjectName(QStringLiteral("title"));
    text->setFont(sansFont(12, QFont::Medium));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(text, 0, Qt::AlignVCenter);
    // A push button's own size hint counts its text and icon, not a layout placed inside it, so
    // the size is taken from that layout.
    open->setFixedSize(label->sizeHint());
    connect(open, &QPushButton::clicked, this, [this, sectionID] { model_.setSelection(SidebarItem::section(sectionID)); });
    line->addWidget(open, 0, Qt::AlignVCenter);

    auto* unlink = new QToolButton(pair);
    unlink->setObjectName(QStringLiteral("unlink"));
    unlink->setAutoRaise(true);
    unlink->setIcon(Symbols::pixmap(QStringLiteral("xmark"), 8, Palette::muted(), QFont::Bold, devicePixelRatioF()));
    unlink->setIconSize(QSize(8, 8));
    unlink->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    unlink->setAccessibleName(QStringLiteral("Unlink from ") + title);
    connect(unlink, &QToolButton::clicked, this, [this, sectionID] { setLinked(sectionID, false); });
    line->addWidget(unlink, 0, Qt::AlignVCenter);

    // The chip is named after the section's id, so it can be found among the children of chips_.
    auto* chip = new Chip(pair, false, chips_);
    chip->setObjectName(QString::fromStdString(sectionID));
    return chip;
}

QMenu* EntryAppearances::linkMenu() const
{
    // Sending the signal by hand runs fillLinkMenu without opening the menu, so the caller gets
    // current actions.
    Q_EMIT linkButton_->menu()->aboutToShow();
    return linkButton_->menu();
}

void EntryAppearances::fillLinkMenu(QMenu& menu)
{
    // Clearing also deletes the old actions, which the menu owns; without it each opening would
    // add the sections again.
    menu.clear();
    // Already linked sections are left out, so an action in this menu can only add a link.
    for (const auto& row : flatSections(project_)) {
        if (links(row.section, entryID_))
            continue;
        const auto sectionID = row.section.id;
        menu.addAction(sectionMenuTitle(row), this, [this, sectionID] { setLinked(sectionID, true); });
    }
}

void EntryAppearances::setLinked(const std::string& sectionID, bool linked)
{
    // One path for both directions: the menu passes true, a chip's unlink button false. The result
    // of perform isn't used, so a failed change leaves the chips as they were.
    model_.perform([&] { model_.store().entries().setLinked(entryID_, sectionID, linked); });
}

} // namespace vellory::app

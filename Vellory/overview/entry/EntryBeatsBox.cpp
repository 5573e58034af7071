/*
 * Shows an entry's beats as numbered rows and writes changes to their order, number and section
 * back to the store. show() keeps copies of both the project and the beats, because section titles
 * and menus are worked out from them later, when a menu opens. Rows are matched by beat id, so
 * existing fields are refreshed rather than replaced. The editing methods start from
 * currentBeats(), change that copy and hand it to store(); the rows follow at the next show().
 */
#include "overview/entry/EntryBeatsBox.h"

#include "core/AppModel.h"
#include "model/records/IDGen.h"
#include "model/tree/ProjectTree.h"
#include "overview/TypedText.h"
#include "overview/entry/SectionMenuTitle.h"
#include "store/EntryOperations.h"
#include "store/LibrarySession.h"
#include "store/LibraryStore.h"
#include "widgets/ButtonText.h"
#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/ListRows.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/RowMenu.h"
#include "widgets/Rule.h"
#include "widgets/Shown.h"
#include "widgets/TableFrame.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int sectionWidth = 150;

// Gives the first beat with the id, or end() when there is none. The iterator points into the
// caller's vector and is good until that vector changes or is moved.
std::vector<PlotBeat>::iterator findBeat(std::vector<PlotBeat>& beats, const std::string& id)
{
    return std::find_if(beats.begin(), beats.end(), [&](const PlotBeat& beat) { return beat.id == id; });
}

} // namespace

EntryBeatsBox::EntryBeatsBox(AppModel& model, const std::string& projectID, const std::string& entryID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(projectID)
    , entryID_(entryID)
    , table_(new TableFrame(this))
    , tableLayout_(new QVBoxLayout(table_))
    , rows_(std::make_unique<KeyedRows>(*tableLayout_))
{
    tableLayout_->setContentsMargins(1, 1, 1, 1);
    tableLayout_->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(table_);
    auto* addButton = new PillButton(QStringLiteral("Beat"), false, QStringLiteral("plus"), this);
    connect(addButton, &QAbstractButton::clicked, this, [this] { add(); });
    layout->addWidget(addButton, 0, Qt::AlignLeft);
}

// Takes a position counted from 1. The width of 2 is a minimum padded with zeros, so 7 gives "07"
// while 120 keeps its three digits.
QString EntryBeatsBox::number(std::size_t position)
{
    return QStringLiteral("%1").arg(static_cast<qulonglong>(position), 2, 10, QLatin1Char('0'));
}

void EntryBeatsBox::show(const Project& project, const CodexEntry& entry)
{
    // Set before the rows are refreshed, as the refresh looks up section titles in project_.
    project_ = project;
    shown_ = entry.beats;
    setShown(*table_, !shown_.empty());
    std::vector<std::string> ids;
    for (const auto& beat : shown_)
        ids.push_back(beat.id);
    rows_->apply(ids, [this](const std::string& id) { return makeRow(id); },
        [this](QWidget& row, const std::string& id, std::size_t index) {
            // A hand-edited file may repeat an id: the row shows the first such beat.
            const auto& beat = *findBeat(shown_, id);
            setShown(*row.findChild<Rule*>(), index > 0);
            row.findChild<QLabel*>(QStringLiteral("number"))->setText(number(index + 1));
            row.findChild<GrowingTextEdit*>(QStringLiteral("text"))->syncText(qtText(beat.text));
            // Empty both when the beat names no section and when the section it names is no longer
            // in the project.
            const auto section = beat.sectionID ? findSection(project_, *beat.sectionID) : std::nullopt;
            auto* label = row.findChild<QPushButton*>(QStringLiteral("section"));
            const auto title = section ? qtText(section->displayTitle()) : QStringLiteral("No section");
            // The text is cut to 150 - 24 = 126 pixels, the fixed button width less the 12 pixels
            // of padding on either side in the style sheet. Changing one of these means changing
            // the others.
            label->setText(plainMenuText(
                label->fontMetrics().elidedText(title, Qt::ElideRight, sectionWidth - 24)));
            setButtonTextColor(*label, beat.sectionID ? Palette::ink() : Palette::muted());
        });
    // The moves follow the final number of rows, known only now.
    const auto count = rows_->size();
    // Counts rows, not beats, by passing over ids already seen. For ids a, b, a with two rows, a
    // gets index 0 and can move down, and b gets index 1 and can move up; counting the second a
    // would give its row the wrong moves.
    std::size_t index = 0;
    std::vector<std::string> seen;
    for (const auto& id : ids) {
        if (std::find(seen.cbegin(), seen.cend(), id) != seen.cend())
            continue;
        seen.push_back(id);
        rows_->row(id)->findChild<RowMenu*>()->setMoves(index > 0, index + 1 < count);
        ++index;
    }
}

// Builds a row without content; show() finds the labels and fields by their object names and fills
// them. The handlers capture the beat's id, so they still mean the same beat after the rows are
// reordered.
QWidget* EntryBeatsBox::makeRow(const std::string& beatID)
{
    auto* row = new QWidget;
    auto* line = ruledRowLine(*row);

    auto* numberLabel = new QLabel(row);
    numberLabel->setObjectName(QStringLiteral("number"));
    numberLabel->setFont(monoFont(11));
    Palette::setTextColor(*numberLabel, Palette::muted());
    numberLabel->setFixedWidth(48);
    numberLabel->setContentsMargins(16, 12, 0, 12);
    line->addWidget(numberLabel, 0, Qt::AlignTop);

    auto* text = rowTextField(QStringLiteral("text"), QStringLiteral("What happens"), *row);
    typeInto(*text, model_.store(), {TypedField::Name::beatText, entryID_, beatID});
    // add() asks for focus by the bare beat id, that is for the row as a whole, and the proxy
    // passes that focus on to the text field.
    row->setFocusProxy(text);
    line->addWidget(text, 1);

    auto* section = new QPushButton(row);
    section->setObjectName(QStringLiteral("section"));
    section->setFlat(true);
    section->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 10px 12px; text-align: left; "
                                          "} QPushButton::menu-indicator { image: none; width: 0; }"));
    section->setFont(sansFont(12, QFont::Medium));
    section->setFixedWidth(sectionWidth);
    section->setToolTip(QStringLiteral("The section where this beat happens"));
    auto* menu = new QMenu(section);
    // The menu is filled at the moment it opens, so it reflects the outline and the beat as last
    // shown instead of those at the time the row was made.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, beatID] { fillSectionMenu(*menu, beatID); });
    section->setMenu(menu);
    line->addWidget(section, 0, Qt::AlignTop);

    auto* rowMenu = new RowMenu(QStringLiteral("Remove beat"), row);
    rowMenu->setLineHeight(oneLineHeight(*text));
    connect(rowMenu, &RowMenu::moveRequested, this, [this, beatID](int places) { move(beatID, places); });
    connect(rowMenu, &RowMenu::removeRequested, this, [this, beatID] { remove(beatID); });
    line->addWidget(rowMenu, 0, Qt::AlignTop);
    return row;
}

// Emits aboutToShow by hand so that the menu is filled without being opened. The menu belongs to
// the row's button, and the result is null when the beat has no row.
QMenu* EntryBeatsBox::sectionMenu(const std::string& beatID) const
{
    auto* row = rows_->row(beatID);
    auto* button = row ? row->findChild<QPushButton*>(QStringLiteral("section")) : nullptr;
    if (!button)
        return nullptr;
    Q_EMIT button->menu()->aboutToShow();
    return button->menu();
}

void EntryBeatsBox::fillSectionMenu(QMenu& menu, const std::string& beatID)
{
    // The same menu object is reused at each opening, so without this the old actions would pile
    // up. It also leaves the menu empty if the beat is no longer shown.
    menu.clear();
    const auto beat = std::find_if(shown_.cbegin(), shown_.cend(), [&](const PlotBeat& b) { return b.id == beatID; });
    if (beat == shown_.cend())
        return;
    // A beat may still name a section that has been deleted; "Open Section" is then left out,
    // since there is nothing to select.
    if (beat->sectionID && findSection(project_, *beat->sectionID)) {
        const auto sectionID = *beat->sectionID;
        menu.addAction(QStringLiteral("Open Section"), this,
            [this, sectionID] { model_.setSelection(SidebarItem::section(sectionID)); });
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("No Section"), this, [this, beatID] { setSection(beatID, std::nullopt); });
    menu.addSeparator();
    for (const auto& row : flatSections(project_)) {
        // Copied out of the loop's row because the action runs long after the loop has ended.
        const auto sectionID = row.section.id;
        menu.addAction(sectionMenuTitle(row), this, [this, beatID, sectionID] { setSection(beatID, sectionID); });
    }
}

// Returns a copy to edit freely, taken from the store's entry or, if that can't be found, from the
// beats last shown.
std::vector<PlotBeat> EntryBeatsBox::currentBeats() const
{
    const auto* entry = model_.queries().entry(projectID_, entryID_);
    return entry ? entry->beats : shown_;
}

// Writes the whole list in one update. The lambda moves from the parameter by reference, so it
// must run once, before this call returns.
void EntryBeatsBox::store(std::vector<PlotBeat> beats)
{
    model_.perform([&] {
        model_.store().entries().update(
            entryID_, EntryUpdate().set<&CodexEntry::beats>(std::move(beats)), true);
    });
}

void EntryBeatsBox::add()
{
    PlotBeat beat {IDGen::make("bt"), {}, model_.session().focusedSectionID()};
    // The focused section is offered as the place of the new beat, but it is dropped if the shown
    // project does not contain it, so a new beat never starts with a section unknown to project_.
    if (beat.sectionID && !findSection(project_, *beat.sectionID))
        beat.sectionID.reset();
    // Has to come before the beat is moved into the list, which would leave its id unspecified,
    // and before the store changes, so that the request is waiting when the row is made.
    rows_->setPendingFocus(beat.id);
    auto beats = currentBeats();
    beats.push_back(std::move(beat));
    store(std::move(beats));
}

void EntryBeatsBox::setSection(const std::string& beatID, const std::optional<std::string>& sectionID)
{
    auto beats = currentBeats();
    const auto found = findBeat(beats, beatID);
    // The beat may have been removed since the menu was opened; nothing is then stored.
    if (found == beats.end())
        return;
    found->sectionID = sectionID;
    store(std::move(beats));
}

void EntryBeatsBox::move(const std::string& beatID, int places)
{
    auto beats = currentBeats();
    // A false result means the order is unchanged, so no step is recorded.
    if (moveByID(beats, beatID, places))
        store(std::move(beats));
}

void EntryBeatsBox::remove(const std::string& beatID)
{
    auto beats = currentBeats();
    // Erases every beat with the id, repeats included.
    std::erase_if(beats, [&](const PlotBeat& beat) { return beat.id == beatID; });
    store(std::move(beats));
}

} // namespace vellory::app

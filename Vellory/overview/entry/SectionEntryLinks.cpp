/*
 * Keeps a row of chips in step with the entries linked to a section and those its text names. A
 * store notice either leads to show with fresh copies from the store or, for typing in the
 * section's blocks, starts a delayed searchCurrent. Both end in render, which filters the last
 * mentions found against the section's links and dismissals and rebuilds the row only if the chips
 * would differ. Clicks write to the store and leave the row alone; the notice that follows brings
 * the change back here.
 */
#include "overview/entry/SectionEntryLinks.h"

#include "core/AppModel.h"
#include "model/records/ProjectTemplate.h"
#include "model/tree/ProjectTree.h"
#include "overview/entry/EntryLink.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/ButtonText.h"
#include "widgets/Chip.h"
#include "widgets/EntryKindSymbol.h"
#include "widgets/FlowLayout.h"
#include "widgets/Fonts.h"
#include "widgets/MenuTextButton.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Symbols.h"
#include "widgets/TextButton.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace vellory::app {

namespace {

bool holdsID(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.cbegin(), ids.cend(), id) != ids.cend();
}

// What a chip shows, so that an unchanged row is left as it is.
std::string chipKey(const CodexEntry& entry, std::int64_t count = 0)
{
    // The unit separator keeps the parts apart, so that text moving from one part to the next
    // still changes the key. The kind is in it for the icon and tooltips, the count for the
    // suggestion's help: a name going from 2 mentions to 3 gives a new key and so a new chip.
    // Linked chips show no count and leave it at 0.
    return entry.id + '\x1f' + std::string(label(entry.kind)) + '\x1f' + entry.displayName() + '\x1f'
        + std::to_string(count);
}

QPushButton* chipButton(const QString& text, QWidget* parent)
{
    // Button text reads "&" as a shortcut mark, so names go through plainMenuText to keep theirs
    // visible.
    auto* button = new TextButton(plainMenuText(text), parent);
    button->setFont(sansFont(12, QFont::Medium));
    return button;
}

// The bold remove mark of a 7-pixel symbol: the cross of the icon set fills half of its square, so
// it is drawn in one of 10 pixels.
QToolButton* crossButton(const QString& accessibleName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The pixmap is drawn for the parent's screen scale, so parent must not be null here.
    button->setIcon(Symbols::pixmap(
        QStringLiteral("xmark"), 10, Palette::muted(), QFont::Bold, parent->devicePixelRatioF()));
    button->setIconSize(QSize(10, 10));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    button->setAccessibleName(accessibleName);
    return button;
}

Chip* chipOf(QPushButton* main, QToolButton* cross, bool dashed)
{
    // Both buttons start as children of the strip and move into this pair, so that deleting the
    // chip that holds it takes them along.
    auto* pair = new QWidget;
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(main, 0, Qt::AlignVCenter);
    line->addWidget(cross, 0, Qt::AlignVCenter);
    main->setParent(pair);
    cross->setParent(pair);
    return new Chip(pair, dashed);
}

} // namespace

SectionEntryLinks::SectionEntryLinks(
    AppModel& model, const Project& project, const Section& section, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , flow_(new FlowLayout(6, 6, this))
    , linkButton_(new MenuTextButton(this))
{
    flow_->setContentsMargins(0, 0, 0, 0);
    linkButton_->setObjectName(QStringLiteral("link"));
    linkButton_->setFont(sansFont(12, QFont::Medium));
    setButtonTextColor(*linkButton_, Palette::muted());
    auto* menu = new QMenu(linkButton_);
    // Filled at each opening from the current project_ and section_, so render need not keep the
    // menu up to date.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillLinkMenu(*menu); });
    linkButton_->setMenu(menu);
    // As tall as the strip has always been: the blocks under it keep their place.
    linkButton_->setRoom(6, 7);
    flow_->addWidget(linkButton_);

    // Notices are sorted from narrow to wide: another project's is dropped, a block's leads at
    // most to a delayed search, a section's counts only if it is this section or one inside it,
    // and one without a section reaches the row too.
    storeSubscription_ = model.store().subscribe([this](const StoreChange& change) {
        if (change.property != StoreChange::Property::projects || change.projectID != project_.id)
            return;
        const auto& scoped = change.scope.sectionID;
        if (scoped && change.scope.blockID) {
            // A block changes neither links nor entries; one of the section's own, typed in above
            // all, may name other entries, which are looked for once the changes pause.
            if (*scoped == section_.id) {
                // Each change starts the wait again: keys at 0, 100 and 200 ms give one search, at
                // about 450 ms.
                pendingSearch_.cancel();
                pendingSearch_ = model_.queue().postAfter(typingPause, [this] { searchCurrent(); });
            }
            return;
        }
        // A change inside another section neither links nor mentions anything here.
        if (scoped && *scoped != section_.id && !containsSection(section_, *scoped))
            return;
        // Read afresh from the store, as project_ and section_ are copies. If the project or
        // section is gone, the row stays as it was.
        const auto project = model_.store().findProject(project_.id);
        const auto section = project ? findSection(*project, section_.id) : std::nullopt;
        if (section)
            show(*project, *section);
    });
    // The first search needs these copies and runs without a pause, so the strip has its chips
    // from the start.
    project_ = project;
    section_ = section;
    searchNow();
}

SectionEntryLinks::~SectionEntryLinks()
{
    // The waiting task captures this, so it must not run once the strip is gone.
    pendingSearch_.cancel();
}

QString SectionEntryLinks::linkTitle(ProjectKind kind, bool anyLinked)
{
    if (anyLinked)
        return QStringLiteral("+ Link");
    QStringList kinds;
    for (const auto entryKind : entryKinds(kind)) {
        if (kinds.size() == 3)
            break;
        kinds.append(qtText(pluralLabel(entryKind)).toLower());
    }
    return QStringLiteral("+ Link ") + kinds.join(QStringLiteral(", "));
}

QString SectionEntryLinks::suggestionHelp(std::int64_t count)
{
    return QStringLiteral("Named ") + QString::number(count) + QStringLiteral(" time")
        + (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" here. Click to link.");
}

void SectionEntryLinks::show(const Project& project, const Section& section)
{
    const bool sameSection = section.id == section_.id;
    // Typing is told by elimination: the same section, no cached result for it as it is now, yet
    // the entries' names unchanged. A renamed entry or another section fails the test and is
    // searched at once.
    const bool typed = sameSection && !cache_.holds(section, project) && cache_.holdsNames(project.entries);
    project_ = project;
    section_ = section;
    if (!typed) {
        searchNow();
        return;
    }
    // The author is typing here: the suggestions found so far stand until the typing pauses.
    pendingSearch_.cancel();
    // Waits on searchNow, not searchCurrent, because the copies were just replaced above.
    pendingSearch_ = model_.queue().postAfter(typingPause, [this] { searchNow(); });
    // Shown now with the old mentions, since links, dismissals or titles may have changed along
    // with the text.
    render();
}

void SectionEntryLinks::searchCurrent()
{
    // Block notices leave project_ and section_ untouched, so searching the copies would miss the
    // words just typed.
    const auto project = model_.store().findProject(project_.id);
    const auto section = project ? findSection(*project, section_.id) : std::nullopt;
    if (!section)
        return;
    project_ = *project;
    section_ = *section;
    searchNow();
}

void SectionEntryLinks::searchNow()
{
    // A search still waiting would only repeat this one.
    pendingSearch_.cancel();
    mentions_ = cache_.inSection(section_, project_);
    render();
}

void SectionEntryLinks::render()
{
    std::vector<const CodexEntry*> linked;
    std::vector<std::string> links;
    for (const auto& id : section_.entryIDs) {
        // An id without an entry in the project is skipped, and an id listed twice gives one chip.
        // The pointers lead into project_, which must not be replaced before the chips are made.
        const auto* entry = entryIn(project_, id);
        if (entry && std::find(linked.cbegin(), linked.cend(), entry) == linked.cend()) {
            linked.push_back(entry);
            links.push_back(chipKey(*entry));
        }
    }
    suggestions_.clear();
    std::vector<std::string> suggested;
    for (const auto& mention : mentions_) {
        const auto* entry = entryIn(project_, mention.entryID);
        // mentions_ stays whole and only this list is filtered: with A and B named and A linked, B
        // alone is suggested.
        if (entry && !holdsID(section_.entryIDs, mention.entryID) && !holdsID(section_.dismissedEntryIDs, mention.entryID)) {
            suggestions_.push_back(mention);
            suggested.push_back(chipKey(*entry, mention.count));
        }
    }
    // Set before the early return below, because the project's or section's kind can change while
    // the chips stay the same.
    linkButton_->setText(linkTitle(project_.kind, !linked.empty()));
    linkButton_->setToolTip(QStringLiteral("Link a story-bible entry to this ") + qtText(label(section_.kind)).toLower());
    // Leaves the existing widgets in place. With nothing to show at first, this also keeps the row
    // as the constructor made it, with just the link button.
    if (links == shownLinks_ && suggested == shownSuggestions_)
        return;
    shownLinks_ = std::move(links);
    shownSuggestions_ = std::move(suggested);
    // takeAt hands over the layout item but not its widget, so each is deleted by itself. The link
    // button is spared and goes back in below.
    while (auto* item = flow_->takeAt(0)) {
        if (item->widget() != linkButton_)
            delete item->widget();
        delete item;
    }
    for (const auto* entry : linked)
        flow_->addWidget(makeLinkedChip(*entry));
    // The button divides the row: linkedChips reads up to it and suggestionChips from after it.
    // The entries looked up below are found again, as suggestions_ kept only mentions whose entry
    // is in project_.
    flow_->addWidget(linkButton_);
    for (const auto& mention : suggestions_)
        flow_->addWidget(makeSuggestionChip(*entryIn(project_, mention.entryID), mention));
}

std::vector<Chip*> SectionEntryLinks::linkedChips() const
{
    std::vector<Chip*> chips;
    // Everything but the link button in this layout is a Chip, which the cast relies on.
    for (int i = 0; i < flow_->count() && flow_->itemAt(i)->widget() != linkButton_; ++i)
        chips.push_back(static_cast<Chip*>(flow_->itemAt(i)->widget()));
    return chips;
}

std::vector<Chip*> SectionEntryLinks::suggestionChips() const
{
    std::vector<Chip*> chips;
    bool after = false;
    for (int i = 0; i < flow_->count(); ++i) {
        auto* widget = flow_->itemAt(i)->widget();
        if (after)
            chips.push_back(static_cast<Chip*>(widget));
        // Updated after the test above, so the button itself is not taken for a chip.
        after = after || widget == linkButton_;
    }
    return chips;
}

Chip* SectionEntryLinks::makeLinkedChip(const CodexEntry& entry)
{
    const auto name = qtText(entry.displayName());
    // Copied for the click handlers: entry refers into project_, which the next show replaces.
    const auto entryID = entry.id;
    auto* open = chipButton(name, this);
    open->setObjectName(QStringLiteral("open"));
    open->setIcon(Symbols::pixmap(qtText(entryKindSymbol(entry.kind)), 10, Palette::muted(), QFont::Normal, devicePixelRatioF()));
    open->setIconSize(QSize(10, 10));
    open->setToolTip(openEntryToolTip(entry));
    connect(open, &QPushButton::clicked, this, [this, entryID] { model_.setSelection(SidebarItem::entry(entryID)); });
    auto* unlink = crossButton(QStringLiteral("Unlink ") + name, this);
    unlink->setObjectName(QStringLiteral("unlink"));
    connect(unlink, &QToolButton::clicked, this, [this, entryID] { setLinked(entryID, false); });
    auto* chip = chipOf(open, unlink, false);
    chip->setObjectName(QString::fromStdString(entryID));
    return chip;
}

Chip* SectionEntryLinks::makeSuggestionChip(const CodexEntry& entry, const EntryMention& mention)
{
    const auto name = qtText(entry.displayName());
    const auto entryID = entry.id;
    auto* link = chipButton(QStringLiteral("+ ") + name, this);
    link->setObjectName(QStringLiteral("link"));
    setButtonTextColor(*link, Palette::muted());
    link->setToolTip(suggestionHelp(mention.count));
    connect(link, &QPushButton::clicked, this, [this, entryID] { setLinked(entryID, true); });
    auto* dismissButton = crossButton(QStringLiteral("Dismiss ") + name, this);
    dismissButton->setObjectName(QStringLiteral("dismiss"));
    dismissButton->setToolTip(QStringLiteral("Not this ") + lowerLabel(entry.kind) + QStringLiteral(": stop suggesting it here"));
    connect(dismissButton, &QToolButton::clicked, this, [this, entryID] { dismiss(entryID); });
    auto* chip = chipOf(link, dismissButton, true);
    chip->setObjectName(QString::fromStdString(entryID));
    return chip;
}

QMenu* SectionEntryLinks::linkMenu() const
{
    // Emitted by hand so that the menu is filled without being opened on screen.
    Q_EMIT linkButton_->menu()->aboutToShow();
    return linkButton_->menu();
}

void SectionEntryLinks::fillLinkMenu(QMenu& menu)
{
    menu.clear();
    const auto kinds = entryKinds(project_.kind);
    for (const auto kind : kinds) {
        // The heading waits for the first unlinked entry, so a kind whose entries are all linked
        // gets none. Dismissed entries are still listed and can be linked from here.
        bool headed = false;
        for (const auto& entry : project_.entries) {
            if (entry.kind != kind || holdsID(section_.entryIDs, entry.id))
                continue;
            if (!headed) {
                menu.addSection(qtText(pluralLabel(kind)));
                headed = true;
            }
            const auto entryID = entry.id;
            menu.addAction(plainMenuText(entry.displayName()), this, [this, entryID] { setLinked(entryID, true); });
        }
    }
    menu.addSeparator();
    auto* create = menu.addMenu(QStringLiteral("New Entry Here"));
    for (const auto kind : kinds) {
        const auto sectionID = section_.id;
        create->addAction(qtText(label(kind)), this, [this, kind, sectionID] { model_.createEntry(kind, sectionID); });
    }
}

void SectionEntryLinks::setLinked(const std::string& entryID, bool linked)
{
    // The chip moves only when the store's notice reaches the subscription.
    model_.perform([&] { model_.store().entries().setLinked(entryID, section_.id, linked); });
}

void SectionEntryLinks::dismiss(const std::string& entryID)
{
    // The dismissal is kept in the store, not in the strip, and render reads it back from
    // dismissedEntryIDs.
    model_.perform([&] { model_.store().entries().setLinkDismissed(entryID, section_.id, true); });
}

} // namespace vellory::app

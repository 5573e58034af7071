/*
 * Lists the open project's review items, grouped by section, and keeps the list current as the
 * store changes. storeChanged() sorts notices into changed blocks, renamed sections and a full
 * pass, and schedules one update() for them together. update() tries the cheap repairs,
 * rebindBlock() and retitle(), and turns to reconcile() as soon as one of them reports that it
 * cannot do the job. reconcile() rebuilds the lists but reuses rows and groups by id. rows_ also
 * holds rows the author filter hides, so blockItems_ and rows_ must stay in step.
 */
#include "editor/inspector/ReviewPanel.h"

#include "core/Alert.h"
#include "core/AppModel.h"
#include "editor/inspector/InspectorGroup.h"
#include "editor/inspector/ReviewItemRow.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "store/StoreChange.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int groupSpacing = 24;
// The author row and the empty state come before the groups.
constexpr int firstGroupIndex = 2;

QString emptyMessage(const std::optional<std::string>& author)
{
    if (author)
        return QStringLiteral("Nothing open from ") + qtText(*author) + QStringLiteral(".");
    return QStringLiteral("Nothing to review. Comments and suggestions on blocks show up here.");
}

std::vector<std::string> idsOf(const std::vector<ReviewItem>& items)
{
    std::vector<std::string> ids;
    ids.reserve(items.size());
    for (const auto& item : items)
        ids.push_back(item.id());
    return ids;
}

} // namespace

ReviewPanel::ReviewPanel(AppModel& model, QWidget* parent)
    : QScrollArea(parent)
    , model_(model)
    , content_(new QWidget)
    , layout_(new QVBoxLayout(content_))
    , authorRow_(new QWidget)
    , authorPicker_(new QComboBox)
    , emptyGroup_(new InspectorGroup(QStringLiteral("Review")))
    , emptyText_(plainLabel())
    , updateCall_(*this, [this] { update(); })
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);

    auto* authors = new QHBoxLayout(authorRow_);
    authors->setContentsMargins(0, 0, 0, 0);
    authors->setSpacing(8);
    auto* caption = new CapsLabel(QStringLiteral("Author"), 10);
    Palette::setTextColor(*caption, Palette::muted());
    authors->addWidget(caption);
    authorPicker_->setAccessibleName(QStringLiteral("Author"));
    authorPicker_->setFont(sansFont(11));
    authorPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    authors->addWidget(authorPicker_);
    authors->addStretch(1);
    authorRow_->hide();

    emptyText_->setFont(sansFont(13));
    emptyText_->setWordWrap(true);
    Palette::setTextColor(*emptyText_, Palette::muted());
    emptyGroup_->content()->addWidget(emptyText_);

    layout_->setContentsMargins(16, 16, 16, 16);
    layout_->setSpacing(groupSpacing);
    layout_->addWidget(authorRow_);
    layout_->addWidget(emptyGroup_);
    // The stretch stays last: groups are inserted at firstGroupIndex, before it, so a short list
    // keeps to the top.
    layout_->addStretch(1);
    setWidget(content_);

    connect(authorPicker_, &QComboBox::activated, this, [this](int index) {
        // "Everyone" is added without data, so an invalid value means no filter.
        const auto value = authorPicker_->itemData(index);
        setAuthorFilter(value.isValid() ? std::optional<std::string>(value.toString().toStdString()) : std::nullopt);
    });
    storeSubscription_ = model_.store().subscribe([this](const StoreChange& change) { storeChanged(change); });
    connect(&model_, &AppModel::projectIDChanged, this, [this] {
        // A switch of project needs the full pass, since the ids gathered so far belong to the
        // project before it.
        fullPending_ = true;
        updateCall_.schedule();
    });
    reconcile();
}

ReviewPanel::~ReviewPanel()
{
    // The box is made for the window and not for this panel, so the panel has to close it when it
    // goes.
    if (confirmation_)
        confirmation_->close();
}

void ReviewPanel::setAuthorFilter(std::optional<std::string> author)
{
    if (author == authorFilter_)
        return;
    authorFilter_ = std::move(author);
    // The full pass below covers whatever the scheduled update was going to do.
    updateCall_.cancel();
    reconcile();
}

void ReviewPanel::storeChanged(const StoreChange& change)
{
    if (change.property != StoreChange::Property::projects || !change.projectID
        || change.projectID != model_.projectID())
        return;
    const auto& scope = change.scope;
    // Blocks are tested first, so typing in a block reaches its row instead of being dropped with
    // the other typed fields below. A typed title only changes captions and locations; a change
    // without a narrower scope needs the full pass.
    if (scope.sectionID && scope.blockID)
        pendingBlocks_.insert(*scope.blockID);
    else if (scope.typedField == TypedField::Name::sectionTitle && scope.sectionID)
        retitledSections_.insert(*scope.sectionID);
    else if (scope.typedField)
        return;
    else
        fullPending_ = true;
    updateCall_.schedule();
}

// Carries out a scheduled update at once, for callers that need the list current now; without one
// it does nothing.
void ReviewPanel::flush()
{
    if (!updateCall_.isScheduled())
        return;
    updateCall_.cancel();
    update();
}

void ReviewPanel::update()
{
    auto blocks = std::move(pendingBlocks_);
    // A moved-from set may still hold anything, so it is emptied explicitly before new notices
    // arrive.
    pendingBlocks_.clear();
    // After the first failure the remaining blocks are passed over, as the full pass reads them
    // anyway.
    for (const auto& blockID : blocks)
        if (!fullPending_ && !rebindBlock(blockID))
            fullPending_ = true;
    for (const auto& sectionID : std::exchange(retitledSections_, {}))
        if (!fullPending_ && !retitle(sectionID))
            fullPending_ = true;
    if (fullPending_)
        reconcile();
}

// Renames in place and returns false when that is not enough: with a filter on, or when the
// project, the section or its path cannot be found.
bool ReviewPanel::retitle(const std::string& sectionID)
{
    // Rows the author filter hides are out of their groups.
    const auto& projectID = model_.projectID();
    const auto place = model_.store().locate(sectionID);
    if (authorFilter_ || !projectID || !place || !place->section)
        return false;
    const auto* section = model_.queries().section(*projectID, sectionID);
    const auto& projects = model_.store().projects();
    const auto location
        = section ? locationAt(projects[place->projectIndex].sections, *place->section) : std::nullopt;
    if (!location)
        return false;
    // A section without items has no group, but sections below it may have rows, so relocate()
    // runs either way.
    if (const auto view = groups_.find(sectionID); view != groups_.end())
        view->second.group->setTitle(qtText(section->displayTitle()));
    relocate(*section, *location);
    return true;
}

void ReviewPanel::relocate(const Section& section, const std::string& location)
{
    if (const auto view = groups_.find(section.id); view != groups_.end()) {
        for (auto* row : view->second.rows)
            row->setLocation(location);
    }
    // Sections below carry the renamed title in their locations: when "One" becomes "Uno", "One ›
    // Two" must become "Uno › Two".
    for (const auto& child : section.children)
        relocate(child, locationWith(location, child));
}

// Refreshes a block's rows without touching the layout. This holds only while the block has the
// same open items in the same order; otherwise false asks for a full pass.
bool ReviewPanel::rebindBlock(const std::string& blockID)
{
    const auto* block = model_.projectID() ? model_.queries().block(*model_.projectID(), blockID) : nullptr;
    if (!block)
        return false;
    const auto known = blockItems_.find(blockID);
    // A block with no listed items needs no work as long as it still has nothing open; a first
    // comment or suggestion has to go through reconcile().
    if (known == blockItems_.end())
        return block->openCommentCount() + block->pendingSuggestionCount() == 0;
    // front() is valid because a list in blockItems_ comes into being with its first id.
    const auto first = rows_.find(known->second.front());
    // Every item of a known block has its row (shown or not), which knows where the block lies.
    if (first == rows_.end())
        return false;
    const auto items = reviewItemsOf(*block, first->second->item().location);
    // A resolved comment, a decided suggestion or a new item changes the ids, and rows would have
    // to come or go.
    if (idsOf(items) != known->second)
        return false;
    for (const auto& item : items)
        if (!authorFilter_ || item.author() == *authorFilter_)
            rows_.at(item.id())->bind(item);
    return true;
}

// Rows still in use move from rows_ to kept, so what remains in rows_ at the end belongs to items
// no longer open and is retired. Groups not in the new order go the same way.
void ReviewPanel::reconcile()
{
    fullPending_ = false;
    pendingBlocks_.clear();
    retitledSections_.clear();
    ++fullUpdates_;
    const auto project = model_.store().findProject(model_.projectID());
    // Taken without the filter, because the author picker needs the authors of the whole project
    // and blockItems_ the ids of hidden items as well.
    const auto all = project ? reviewGroups(*project, std::nullopt) : std::vector<ReviewGroup> {};
    updateAuthors(reviewAuthors(all));

    blockItems_.clear();
    std::map<std::string, ReviewItemRow*> kept;
    std::vector<std::string> order;
    for (const auto& group : all) {
        std::vector<ReviewItemRow*> shown;
        int suggestions = 0;
        for (const auto& item : group.items) {
            blockItems_[item.block.id].push_back(item.id());
            auto found = rows_.find(item.id());
            ReviewItemRow* row = found != rows_.end() ? found->second : nullptr;
            if (!row)
                row = new ReviewItemRow(model_);
            // Rows of items the filter hides are kept, out of sight, for the block's next notice.
            row->bind(item);
            kept.emplace(item.id(), row);
            if (found != rows_.end())
                rows_.erase(found);
            if (authorFilter_ && item.author() != *authorFilter_) {
                row->hide();
                // Moved out of its group, a hidden row is not destroyed with it if the group is
                // retired; a new row gets an owner this way.
                row->setParent(content_);
                continue;
            }
            shown.push_back(row);
            suggestions += item.isSuggestion() ? 1 : 0;
        }
        if (shown.empty())
            continue;
        auto& view = groupView(group.section);
        view.group->setTitle(qtText(group.section.displayTitle()));
        // A single suggestion has its own Accept button, so the shared one appears from two shown
        // suggestions on.
        view.acceptAll->setVisible(suggestions >= 2);
        placeRows(view, std::move(shown));
        order.push_back(group.section.id);
    }
    for (auto& [id, row] : rows_)
        retire(row);
    rows_ = std::move(kept);
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (std::find(order.begin(), order.end(), it->first) == order.end()) {
            retire(it->second.group);
            it = groups_.erase(it);
        } else {
            ++it;
        }
    }
    // The layout is touched only when sections come, go or change places. The old groups are taken
    // out first, then {a, b} go in at 2 and 3, after the author row and the empty state.
    if (order != groupOrder_) {
        for (const auto& id : groupOrder_)
            if (const auto view = groups_.find(id); view != groups_.end())
                layout_->removeWidget(view->second.group);
        for (std::size_t index = 0; index < order.size(); ++index)
            layout_->insertWidget(firstGroupIndex + static_cast<int>(index), groups_.at(order[index]).group);
        groupOrder_ = order;
    }
    emptyText_->setText(emptyMessage(authorFilter_));
    emptyGroup_->setVisible(order.empty());
}

ReviewPanel::GroupView& ReviewPanel::groupView(const Section& section)
{
    auto found = groups_.find(section.id);
    if (found != groups_.end())
        return found->second;
    GroupView view;
    view.group = new InspectorGroup(qtText(section.displayTitle()), content_);
    view.acceptAll = new QPushButton(QStringLiteral("Accept all"));
    QFont font = sansFont(12, QFont::Medium);
    font.setUnderline(true);
    view.acceptAll->setFont(font);
    view.acceptAll->setFlat(true);
    view.acceptAll->setCursor(Qt::PointingHandCursor);
    view.acceptAll->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(Palette::muted().name()));
    view.group->setTrailing(view.acceptAll);
    // The id is captured by value, since the button lives on after the section passed here.
    connect(view.acceptAll, &QPushButton::clicked, this, [this, id = section.id] { confirmAcceptAll(id); });
    return groups_.emplace(section.id, std::move(view)).first->second;
}

void ReviewPanel::placeRows(GroupView& view, std::vector<ReviewItemRow*> rows)
{
    // The same rows in the same order leave the layout alone, which spares most updates a new
    // arrangement. Otherwise the rows alone are taken out, so the group's header stays in first
    // place.
    if (rows != view.rows) {
        auto* content = view.group->content();
        for (auto* row : view.rows)
            content->removeWidget(row);
        for (auto* row : rows)
            content->addWidget(row);
        view.rows = std::move(rows);
    }
    // A row the filter had hidden was hidden explicitly, and adding it to a layout does not bring
    // it back.
    for (auto* row : view.rows)
        row->show();
}

void ReviewPanel::updateAuthors(const std::vector<std::string>& found)
{
    // The chosen author stays a choice while the filter is on, even with nothing left open.
    auto authors = found;
    // Search and insertion both need the sorted order reviewAuthors() gives. With the filter on
    // "b" and {a, c} found, the choices become {a, b, c}.
    if (authorFilter_ && !std::binary_search(authors.begin(), authors.end(), *authorFilter_))
        authors.insert(std::lower_bound(authors.begin(), authors.end(), *authorFilter_), *authorFilter_);
    if (authors != authors_) {
        authors_ = authors;
        const QSignalBlocker blocker(authorPicker_);
        authorPicker_->clear();
        authorPicker_->addItem(QStringLiteral("Everyone"));
        // The name is stored as data as well as text, for findData() below and for the handler
        // that sets the filter.
        for (const auto& author : authors_)
            authorPicker_->addItem(qtText(author), qtText(author));
    }
    // "Everyone" takes index 0, so for the choices {a, b, c} a filter on "b" selects index 2. The
    // search succeeds because the filter's author was added above if missing.
    const int index = authorFilter_ ? authorPicker_->findData(qtText(*authorFilter_)) : 0;
    if (authorPicker_->currentIndex() != index) {
        const QSignalBlocker blocker(authorPicker_);
        authorPicker_->setCurrentIndex(index);
    }
    // Counts the authors found, not the choices: one author alone needs no picker, but an active
    // filter keeps it in view so it can be turned off.
    authorRow_->setVisible(found.size() >= 2 || authorFilter_);
}

void ReviewPanel::retire(QWidget* widget)
{
    // Hidden at once because deletion waits for the event loop; a signal from the widget or one of
    // its children may still be running.
    widget->hide();
    widget->deleteLater();
}

std::vector<InspectorGroup*> ReviewPanel::groups() const
{
    std::vector<InspectorGroup*> shown;
    // groupOrder_ gives the order on screen, which groups_ does not record.
    for (const auto& id : groupOrder_)
        shown.push_back(groups_.at(id).group);
    return shown;
}

std::vector<ReviewItemRow*> ReviewPanel::rows(const InspectorGroup& group) const
{
    for (const auto& [id, view] : groups_)
        if (view.group == &group)
            return view.rows;
    return {};
}

ReviewItemRow* ReviewPanel::row(const std::string& itemID) const
{
    const auto found = rows_.find(itemID);
    // isHidden() tells a row the filter put away from one that is out of sight merely because the
    // whole panel is not on screen.
    return found != rows_.end() && !found->second->isHidden() ? found->second : nullptr;
}

QPushButton* ReviewPanel::acceptAllButton(const InspectorGroup& group) const
{
    for (const auto& [id, view] : groups_)
        if (view.group == &group)
            return view.acceptAll;
    return nullptr;
}

void ReviewPanel::confirmAcceptAll(const std::string& sectionID)
{
    // One question at a time: a second click while the box is open must not change
    // sectionToAcceptAll_ under it.
    if (confirmation_)
        return;
    const auto project = model_.store().findProject(model_.projectID());
    const auto section = project ? findSection(*project, sectionID) : std::nullopt;
    if (!section)
        return;
    sectionToAcceptAll_ = sectionID;
    confirmation_ = Alert::make(window(),
        QStringLiteral("Accept every suggestion in \u201C") + qtText(section->displayTitle()) + QStringLiteral("\u201D?"),
        QStringLiteral("Stale suggestions are skipped. One Undo reverts the lot."),
        QStringLiteral("Accept All Suggestions"));
    auto* accept = Alert::addAnswers(*confirmation_, QStringLiteral("Accept All"));
    connect(confirmation_, &QMessageBox::finished, this, [this, accept] {
        // The clicked button is read before the pointer is cleared. Clearing comes before
        // acceptAll(), so the panel no longer counts the question as open while the change runs.
        const bool accepted = confirmation_ && confirmation_->clickedButton() == accept;
        confirmation_.clear();
        if (accepted)
            acceptAll();
        sectionToAcceptAll_.reset();
    });
    // open() returns at once, and the answer arrives through finished.
    confirmation_->open();
}

void ReviewPanel::acceptAll()
{
    if (!sectionToAcceptAll_)
        return;
    const std::string sectionID = *sectionToAcceptAll_;
    // Taken and cleared before the change, so one confirmation accepts one section once.
    sectionToAcceptAll_.reset();
    AcceptAllResult result;
    // When perform() reports failure the result was not completed, so no count is shown.
    if (!model_.perform([&] { result = model_.store().review().acceptAll(sectionID, false); }))
        return;
    // A message appears only when something was skipped; a complete acceptance passes without one.
    if (const auto message = acceptAllMessage(result))
        model_.setActionError(*message);
}

} // namespace vellory::app

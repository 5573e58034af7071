/*
 * Keeps one card widget per shown section and lays the cards out in a grid as wide as the widget
 * allows. setProject rebuilds the order while reusing cards by section ID; update takes a shorter
 * path when the outline is unchanged and repaints just the affected faces. Both work from rows
 * computed in one walk over the outline. outline_, cards_ and byID_ describe the same set of cards
 * and are replaced together, and outline_ and cards_ share their indexes with the shown rows.
 */
#include "sections/SectionGrid.h"

#include "model/tree/ProjectTree.h"

#include <algorithm>
#include <unordered_set>

namespace vellory::app {

SectionGrid::SectionGrid(const Project& project, Open open, PictureResolver resolvePicture, QWidget* parent)
    : QWidget(parent)
    , open_(std::move(open))
    , resolvePicture_(std::move(resolvePicture))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a layout ask heightForWidth, since the number of rows depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProject(project);
}

SectionCard* SectionGrid::card(const std::string& sectionID) const
{
    const auto found = byID_.find(sectionID);
    return found == byID_.end() ? nullptr : found->second;
}

namespace {

// One section of the outline as the grid needs it: where it lies in the snapshot, its place among
// its siblings, its words with its subsections' and its parent's row.
struct OutlineRow {
    // Points into the project's section lists, so rows are used while that snapshot is alive and
    // are not stored.
    const Section* section;
    std::int64_t siblingIndex;
    std::int64_t words;
    // An index into the same row vector, empty for a top row.
    std::optional<std::size_t> parent;
};

// The rows in outline order, from one walk: a section's words are its blocks' and its children's
// sums, so no subtree is counted twice.
std::int64_t appendRows(const CowList<Section>& sections, std::optional<std::size_t> parent,
    std::vector<OutlineRow>& rows)
{
    std::int64_t total = 0;
    std::int64_t index = 0;
    for (const auto& section : sections) {
        const auto row = rows.size();
        // The row goes in before its children, so they can name it as parent and outline order
        // holds. Its words are filled in after the recursion: own blocks of 100 and children of 30
        // and 20 give 150.
        rows.push_back({&section, index++, 0, parent});
        std::int64_t words = 0;
        for (const auto& block : section.blocks)
            words += block.wordCount();
        words += appendRows(section.children, row, rows);
        // Reached by index, because the recursion's push_back may have moved the rows.
        rows[row].words = words;
        total += words;
    }
    return total;
}

std::vector<OutlineRow> outlineRows(const Project& project)
{
    std::vector<OutlineRow> rows;
    appendRows(project.sections, std::nullopt, rows);
    return rows;
}

// The rows the grid shows: the whole outline, or only the own subsections of one section, which
// are then the top of what is shown.
std::vector<OutlineRow> shownRows(const Project& project, const std::optional<std::string>& parentID)
{
    // The whole outline is walked even for one section's subsections, as the parent may lie at any
    // depth.
    auto rows = outlineRows(project);
    if (!parentID)
        return rows;
    const auto parent = std::find_if(
        rows.begin(), rows.end(), [&](const OutlineRow& row) { return row.section->id == *parentID; });
    std::vector<OutlineRow> children;
    // A parent that is no longer in the outline leaves the grid empty.
    if (parent == rows.end())
        return children;
    const auto parentRow = std::size_t(parent - rows.begin());
    for (const auto& row : rows) {
        // The parent index is dropped because it counts in the full row vector, not in this
        // shorter one.
        if (row.parent == parentRow)
            children.push_back({row.section, row.siblingIndex, row.words, std::nullopt});
    }
    return children;
}

} // namespace

void SectionGrid::setProject(const Project& project)
{
    sections_ = project.sections;
    entries_ = project.entries;
    const auto rows = shownRows(project, parentID_);
    std::vector<std::string> outline;
    outline.reserve(rows.size());
    std::vector<SectionCard*> cards;
    cards.reserve(rows.size());
    std::unordered_map<std::string, SectionCard*> byID;
    for (const auto& row : rows) {
        const auto& section = *row.section;
        auto face = cardFace(project, section, row.siblingIndex, row.words, resolvePicture_);
        // Looks in the old byID_, which stays untouched until the new map is complete, so cards
        // that dropped out can be found below.
        auto* card = this->card(section.id);
        if (card) {
            card->setFace(std::move(face));
        } else {
            card = new SectionCard(std::move(face), ThumbnailLoader::shared(), this);
            // The ID is captured by value, since the section reference belongs to the snapshot.
            connect(card, &SectionCard::clicked, this, [this, id = section.id] {
                if (open_)
                    open_(id);
            });
            // A child added to a parent that is already visible stays hidden until shown.
            card->show();
        }
        outline.push_back(section.id);
        cards.push_back(card);
        byID.emplace(section.id, card);
    }
    for (const auto& [id, card] : byID_)
        if (!byID.contains(id))
            delete card;
    const bool moved = outline != outline_;
    outline_ = std::move(outline);
    cards_ = std::move(cards);
    byID_ = std::move(byID);
    // Positions depend on order and count alone, so changed faces need no new layout.
    if (moved) {
        updateGeometry();
        place();
    }
}

void SectionGrid::showSubsectionsOf(std::string sectionID, const Project& project)
{
    // Set before setProject, which picks its rows by it.
    parentID_ = std::move(sectionID);
    setProject(project);
}

void SectionGrid::update(const Project& project, const std::optional<std::string>& changedSectionID)
{
    if (project.sections.sharesStorageWith(sections_) && project.entries.sharesStorageWith(entries_))
        return;
    // With no section named, or with changed entries, any card's face may differ.
    if (!changedSectionID || !project.entries.sharesStorageWith(entries_)) {
        setProject(project);
        return;
    }
    const auto rows = shownRows(project, parentID_);
    // Equal IDs in equal order mean that row n still belongs to cards_[n], which the shorter paths
    // below rely on.
    const bool sameOutline = rows.size() == outline_.size()
        && std::equal(rows.begin(), rows.end(), outline_.begin(),
            [](const OutlineRow& row, const std::string& id) { return row.section->id == id; });
    if (!sameOutline) {
        setProject(project);
        return;
    }
    sections_ = project.sections;
    if (parentID_) {
        // One section's subsections: a change anywhere below may be any card's words.
        for (std::size_t row = 0; row < rows.size(); ++row)
            cards_[row]->setFace(
                cardFace(project, *rows[row].section, rows[row].siblingIndex, rows[row].words, resolvePicture_));
        return;
    }
    // The changed section's card and its ancestors' (their words).
    const auto changed = std::find_if(rows.begin(), rows.end(),
        [&](const OutlineRow& row) { return row.section->id == *changedSectionID; });
    // Climbs from the changed row through its parents and ends at a top row's empty parent. A
    // section that isn't found gives an empty start, so no card is touched.
    for (auto row = changed == rows.end() ? std::optional<std::size_t>()
                                          : std::optional<std::size_t>(std::size_t(changed - rows.begin()));
         row; row = rows[*row].parent) {
        const auto& shown = rows[*row];
        cards_[*row]->setFace(cardFace(project, *shown.section, shown.siblingIndex, shown.words, resolvePicture_));
    }
}

int SectionGrid::columns(int width) const
{
    // Each column but the last needs a gap, so one gap is added to the width: 700 gives 716 / 236
    // = 3 columns. Narrow widths still get one.
    return std::max(1, (width + spacing) / (minColumn + spacing));
}

int SectionGrid::heightForWidth(int width) const
{
    const int count = int(cards_.size());
    // Zero rows would otherwise give a height of -16.
    if (count == 0)
        return 0;
    // Rounds up: 7 cards in 3 columns take 3 rows, 3 * 318 + 2 * 16 = 986 pixels.
    const int rows = (count + columns(width) - 1) / columns(width);
    return rows * SectionCard::height + (rows - 1) * spacing;
}

// Room for two cards at their widest, 656 pixels.
QSize SectionGrid::sizeHint() const { return {2 * maxColumn + spacing, heightForWidth(2 * maxColumn + spacing)}; }

QSize SectionGrid::minimumSizeHint() const { return {minColumn, 0}; }

void SectionGrid::resizeEvent(QResizeEvent*) { place(); }

void SectionGrid::place()
{
    const int count = columns(width());
    // Shares out the width left after the gaps: 700 in 3 columns gives 668 / 3 = 222. At 691, two
    // columns would get 337 and stop at 320, leaving space on the right; below 220 the card is
    // wider than the grid.
    const int column = std::clamp((width() - (count - 1) * spacing) / count, minColumn, maxColumn);
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        const int row = int(index) / count;
        const int col = int(index) % count;
        cards_[index]->setGeometry(
            col * (column + spacing), row * (SectionCard::height + spacing), column, SectionCard::height);
    }
}

} // namespace vellory::app

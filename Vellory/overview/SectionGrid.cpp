/*
 * Lays out one card per shown section in equal columns and keeps the cards across project changes.
 * A full pass matches cards to sections by id, reusing, creating and deleting as needed, while a
 * lighter pass only refreshes the faces a single section's change can touch. The choice between
 * them rests on the section and entry lists remembered from the last pass and on the remembered
 * order of ids. Card positions depend on the width and the order alone, so they are worked out
 * again only when one of these changes.
 */
#include "overview/SectionGrid.h"

#include "model/tree/ProjectTree.h"

#include <algorithm>
#include <unordered_set>

namespace vellory::app {

SectionGrid::SectionGrid(const Project& project, Open open, PictureResolver resolvePicture, QWidget* parent)
    : QWidget(parent)
    , open_(std::move(open))
    , resolvePicture_(std::move(resolvePicture))
{
    // With this flag set, a parent layout asks heightForWidth, since the number of rows depends on
    // the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setProject(project);
}

SectionCard* SectionGrid::card(const std::string& sectionID) const
{
    const auto found = byID_.find(sectionID);
    return found == byID_.end() ? nullptr : found->second;
}

void SectionGrid::setProject(const Project& project)
{
    // These are kept so that update can tell by shared storage whether the sections or entries
    // have changed since.
    sections_ = project.sections;
    entries_ = project.entries;
    const auto rows = shownSections(project);
    std::vector<std::string> outline;
    outline.reserve(rows.size());
    std::vector<SectionCard*> cards;
    cards.reserve(rows.size());
    std::unordered_map<std::string, SectionCard*> byID;
    for (const auto& row : rows) {
        const auto& section = row.section;
        auto face = cardFace(project, section, resolvePicture_);
        // The lookup still goes to the old map, because byID_ is replaced only after the loop. A
        // section that stays keeps its widget even when it moves in the outline.
        auto* card = this->card(section.id);
        if (card) {
            card->setFace(std::move(face));
        } else {
            card = new SectionCard(std::move(face), ThumbnailLoader::shared(), this);
            connect(card, &SectionCard::clicked, this, [this, id = section.id] {
                if (open_)
                    open_(id);
            });
            // A child added to a parent that is already visible stays hidden until it is shown.
            card->show();
        }
        outline.push_back(section.id);
        cards.push_back(card);
        byID.emplace(section.id, card);
    }
    // Cards whose section is gone are deleted while the old map still lists them; afterwards
    // nothing here would point to them.
    for (const auto& [id, card] : byID_)
        if (!byID.contains(id))
            delete card;
    // New faces alone leave the geometry as it is, since all cards have the same height. Only an
    // added, removed or reordered section needs a new layout.
    const bool moved = outline != outline_;
    outline_ = std::move(outline);
    cards_ = std::move(cards);
    byID_ = std::move(byID);
    if (moved) {
        updateGeometry();
        place();
    }
}

void SectionGrid::showSubsectionsOf(std::string sectionID, const Project& project)
{
    // The parent has to be set first, because setProject reads it through shownSections.
    parentID_ = std::move(sectionID);
    setProject(project);
}

std::vector<FlatSection> SectionGrid::shownSections(const Project& project) const
{
    // Without a parent the grid shows the whole flattened outline. With one it shows direct
    // children only, at depth 0, and nothing if the parent no longer exists.
    if (!parentID_)
        return flatSections(project);
    std::vector<FlatSection> rows;
    if (const auto parent = findSection(project, *parentID_)) {
        for (const auto& child : parent->children)
            rows.push_back({child, 0, parentID_});
    }
    return rows;
}

void SectionGrid::updateSections(const Project& project, const std::vector<std::string>& sectionIDs)
{
    for (const auto& id : sectionIDs) {
        auto* card = this->card(id);
        if (!card)
            continue;
        if (const auto section = findSection(project, id))
            card->setFace(cardFace(project, *section, resolvePicture_));
    }
}

void SectionGrid::update(const Project& project, const std::optional<std::string>& changedSectionID)
{
    if (project.sections.sharesStorageWith(sections_) && project.entries.sharesStorageWith(entries_))
        return;
    // Without a section id, or with changed entries, any card may be out of date, so all faces are
    // worked out again.
    if (!changedSectionID || !project.entries.sharesStorageWith(entries_)) {
        setProject(project);
        return;
    }
    const auto rows = shownSections(project);
    const bool sameOutline = rows.size() == outline_.size()
        && std::equal(rows.begin(), rows.end(), outline_.begin(),
            [](const FlatSection& row, const std::string& id) { return row.section.id == id; });
    if (!sameOutline) {
        setProject(project);
        return;
    }
    // Only the sections need remembering here: the entries are known to share storage with the
    // kept ones.
    sections_ = project.sections;
    // The chain climbs from the changed section to its topmost ancestor. For C inside B inside A
    // it is C, B, A, and updateSections passes over those without a card.
    std::vector<std::string> chain {*changedSectionID};
    while (auto parent = parentID(project, chain.back()))
        chain.push_back(std::move(*parent));
    updateSections(project, chain);
}

int SectionGrid::columns(int width) const
{
    // Columns need n * minColumn + (n - 1) * spacing, so adding one spacing to the width makes the
    // division come out even. A width too small for one column still gives 1, which keeps later
    // divisions from dividing by zero.
    return std::max(1, (width + spacing) / (minColumn + spacing));
}

int SectionGrid::heightForWidth(int width) const
{
    const int count = int(cards_.size());
    if (count == 0)
        return 0;
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, with two gaps between them.
    const int rows = (count + columns(width) - 1) / columns(width);
    return rows * SectionCard::height + (rows - 1) * spacing;
}

QSize SectionGrid::sizeHint() const { return {2 * maxColumn + spacing, heightForWidth(2 * maxColumn + spacing)}; }

QSize SectionGrid::minimumSizeHint() const { return {minColumn, 0}; }

void SectionGrid::resizeEvent(QResizeEvent*) { place(); }

void SectionGrid::place()
{
    const int count = columns(width());
    // The gaps are taken off first and the rest is shared out. Above maxColumn the columns stop
    // growing and the remainder stays empty on the right; below minColumn the card runs past the
    // edge.
    const int column = std::clamp((width() - (count - 1) * spacing) / count, minColumn, maxColumn);
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        // With 3 columns, index 4 lands in row 1, column 1, counting from 0.
        const int row = int(index) / count;
        const int col = int(index) % count;
        cards_[index]->setGeometry(
            col * (column + spacing), row * (SectionCard::height + spacing), column, SectionCard::height);
    }
}

} // namespace vellory::app

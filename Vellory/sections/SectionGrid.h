#pragma once

#include "model/records/Project.h"
#include "sections/SectionCard.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vellory::app {

// The overview's cards, one per section in outline order (or one per subsection of a section), in
// as many columns of 220 to 320 pixels as fit, 16 apart. Cards are kept by section: a snapshot updates the cards whose face
// changed and adds or drops only the sections that came or went.
class SectionGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int minColumn = 220;
    static constexpr int maxColumn = 320;
    static constexpr int spacing = 16;

    using Open = std::function<void(const std::string& sectionID)>;

    // Pictures resolve through resolvePicture (none without it) and load through the application's
    // thumbnail loader.
    SectionGrid(const Project& project, Open open, PictureResolver resolvePicture = {}, QWidget* parent = nullptr);

    // Every card again from the snapshot; the sections of the outline in order.
    void setProject(const Project& project);
    // From now on only the section's own subsections, in order.
    void showSubsectionsOf(std::string sectionID, const Project& project);
    // From a store notice: a change inside one section touches its card and its ancestors' (their
    // words), unless the outline itself changed; a change elsewhere touches no card unless the
    // sections or the story bible changed.
    void update(const Project& project, const std::optional<std::string>& changedSectionID);

    const std::vector<SectionCard*>& cards() const { return cards_; }
    SectionCard* card(const std::string& sectionID) const;

    int columns(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    Open open_;
    PictureResolver resolvePicture_;
    CowList<Section> sections_;
    CowList<CodexEntry> entries_;
    std::optional<std::string> parentID_;
    std::vector<std::string> outline_;
    std::vector<SectionCard*> cards_;
    std::unordered_map<std::string, SectionCard*> byID_;
};

} // namespace vellory::app

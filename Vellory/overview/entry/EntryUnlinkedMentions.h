#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "model/search/EntryMention.h"
#include "sections/MentionCache.h"
#include "widgets/ChipButton.h"

#include <QWidget>

#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vellory::app {

class AppModel;
class ChipButton;

// "Named in, not linked": the sections whose own text names the entry although they are neither
// linked to it nor turned down for it, in outline order, each with the count of mentions and its
// "Link" and "Not here"; with two or more, "Link all". It takes no room when there are none.
class EntryUnlinkedMentions : public QWidget {
    Q_OBJECT

public:
    EntryUnlinkedMentions(AppModel& model, const std::string& entryID, QWidget* parent = nullptr);

    // In place, from the store's notices; the manuscript is searched again only where it changed.
    void show(const Project& project, const CodexEntry& entry);

    struct Candidate {
        EntryMention mention;
        // The section's display title.
        std::string title;

        friend bool operator==(const Candidate&, const Candidate&) = default;
    };
    // The mentions of the entry worth suggesting: in a section the project holds, which neither
    // links the entry nor has dismissed it, in the order given.
    static std::vector<Candidate> candidates(const Project& project, const std::vector<EntryMention>& mentions);
    // "The Harbour (3×)".
    static QString chipText(const std::string& sectionTitle, std::int64_t count);

    const std::vector<Candidate>& shown() const { return shown_; }
    const MentionCache& cache() const { return cache_; }
    ChipButton* chip(std::size_t row) const;
    QPushButton* linkButton(std::size_t row) const;
    QPushButton* notHereButton(std::size_t row) const;
    QPushButton* linkAllButton() const { return linkAll_; }

private:
    void rebuild();
    QWidget* makeRow(const Candidate& candidate);

    AppModel& model_;
    std::string entryID_;
    MentionCache cache_;
    std::vector<Candidate> shown_;
    QVBoxLayout* rows_;
    QPushButton* linkAll_;
};

} // namespace vellory::app

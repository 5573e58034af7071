#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "widgets/KeyedRows.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace vellory::app {

class AppModel;

// The plot beats of a story-bible entry, numbered by their place: each beat's text, the section
// where it happens (a menu of the manuscript's outline) and its row menu, and under them the
// "Beat" button. Every change of the list starts from the entry as the store holds it at that
// moment and is one "Edit Entry" step.
class EntryBeatsBox : public QWidget {
    Q_OBJECT

public:
    EntryBeatsBox(AppModel& model, const std::string& projectID, const std::string& entryID,
        QWidget* parent = nullptr);

    // In place, from the store's notices.
    void show(const Project& project, const CodexEntry& entry);

    void add();
    void setSection(const std::string& beatID, const std::optional<std::string>& sectionID);
    void move(const std::string& beatID, int places);
    void remove(const std::string& beatID);

    QWidget* table() const { return table_; }
    QWidget* row(const std::string& beatID) const { return rows_->row(beatID); }
    // The section menu of a beat's row, filled as it is about to show.
    QMenu* sectionMenu(const std::string& beatID) const;

    // "01", "09", "10", "100".
    static QString number(std::size_t position);

private:
    QWidget* makeRow(const std::string& beatID);
    void fillSectionMenu(QMenu& menu, const std::string& beatID);
    void store(std::vector<PlotBeat> beats);
    std::vector<PlotBeat> currentBeats() const;

    AppModel& model_;
    std::string projectID_;
    std::string entryID_;
    Project project_;
    std::vector<PlotBeat> shown_;
    QWidget* table_;
    QVBoxLayout* tableLayout_;
    std::unique_ptr<KeyedRows> rows_;
};

} // namespace vellory::app

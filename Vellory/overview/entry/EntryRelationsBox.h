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

// How an entry relates to others ("Relationships"): its own relations, each with its label field,
// the entry it points at and a remove button; the relations other entries hold towards it, read
// only; and the "+ Relationship" menu of the entries it does not relate to yet, by kind.
class EntryRelationsBox : public QWidget {
    Q_OBJECT

public:
    EntryRelationsBox(AppModel& model, const std::string& projectID, const std::string& entryID,
        QWidget* parent = nullptr);

    // In place, from the store's notices.
    void show(const Project& project, const CodexEntry& entry);

    void relate(const std::string& targetID);
    void removeRelation(const std::string& relationID);

    QLabel* helpLine() const { return help_; }
    QWidget* row(const std::string& relationID) const { return rows_->row(relationID); }
    QWidget* incomingRows() const { return incoming_; }
    QToolButton* targetButton() const { return targetButton_; }
    // The menu of candidates, filled as it is about to show.
    QMenu* targetMenu() const;

private:
    QWidget* makeRow(const std::string& relationID);
    void fillTargetMenu(QMenu& menu);

    AppModel& model_;
    std::string projectID_;
    std::string entryID_;
    Project project_;
    CodexEntry entry_;
    QLabel* help_;
    QVBoxLayout* column_;
    std::unique_ptr<KeyedRows> rows_;
    QWidget* incoming_;
    QToolButton* targetButton_;
};

} // namespace vellory::app

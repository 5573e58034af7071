#pragma once

#include "model/records/CodexEntry.h"
#include "widgets/KeyedRows.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <string>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

namespace vellory::app {

class AppModel;

// The attributes of a story-bible entry: a table of key and value rows, each with its row menu,
// and under it the "Attribute" button and a chip per suggested key the entry lacks. Adding, moving
// and removing work on the entry as the store holds it at that moment, so that a change an MCP
// client made meanwhile survives; each is one "Edit Entry" step.
class EntryAttributesBox : public QWidget {
    Q_OBJECT

public:
    EntryAttributesBox(AppModel& model, const std::string& projectID, const std::string& entryID,
        QWidget* parent = nullptr);

    // In place, from the store's notices.
    void show(const CodexEntry& entry);

    void add(const std::string& key);
    void move(const std::string& attributeID, int places);
    void remove(const std::string& attributeID);

    QWidget* table() const { return table_; }
    QWidget* row(const std::string& attributeID) const { return rows_->row(attributeID); }
    // The "Attribute" button and the suggestion chips, in order.
    QList<QAbstractButton*> addButtons() const;

private:
    QWidget* makeRow(const std::string& attributeID);
    void store(std::vector<EntryAttribute> attributes);

    AppModel& model_;
    std::string projectID_;
    std::string entryID_;
    std::vector<EntryAttribute> shown_;
    QWidget* table_;
    QVBoxLayout* tableLayout_;
    std::unique_ptr<KeyedRows> rows_;
    QHBoxLayout* addRow_;
    std::vector<std::string> suggested_;
};

} // namespace vellory::app

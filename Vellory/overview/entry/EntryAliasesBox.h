#pragma once

#include "model/records/CodexEntry.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace vellory::app {

class AppModel;

// The other names of a story-bible entry ("Also called"), typed as one line separated by commas,
// and under them the names the manuscript is really searched for. The line is written to the entry
// only when the author presses Return, leaves the field, or the page goes (commit), as one
// "Edit Entry" step; typing writes nothing. Return also ends the name typed, as a comma does. While the field
// has focus it keeps what the author typed, whatever the store says meanwhile.
class EntryAliasesBox : public QWidget {
    Q_OBJECT

public:
    // The box belongs to the entry in that project for its whole life: its commit never looks
    // anywhere else, whichever project is open by then.
    EntryAliasesBox(AppModel& model, const std::string& projectID, const CodexEntry& entry,
        QWidget* parent = nullptr);

    // In place, from the store's notices: the placeholder and the variants line follow the entry,
    // the field only while it has no focus.
    void show(const CodexEntry& entry);

    // Writes the field's names when they differ from the entry's: nothing when the entry is no
    // longer in its project (deleted), and a store error ends in the action error. True when the
    // entry now holds the field's names.
    bool commit();

    // The field's text as the list it stands for: split at commas, trimmed, without empty names or
    // repeats (canonically equal spellings are one name; letter case counts), first spelling first.
    static std::vector<std::string> aliasesOf(const QString& text);
    // "Spotted in the text as “…”, “…”", or the line of an entry that is not looked for.
    static QString variantsLine(const CodexEntry& entry);
    static QString placeholder(EntryKind kind);

    QLineEdit* field() const { return field_; }
    QLabel* variantsLabel() const { return variants_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    std::string projectID_;
    CodexEntry entry_;
    QLineEdit* field_;
    QLabel* variants_;
};

} // namespace vellory::app

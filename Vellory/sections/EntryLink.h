#pragma once

#include "model/records/Project.h"

#include <QPushButton>

#include <string>

namespace vellory::app {

class AppModel;

// A button that names an entry of the project and opens its page; "Missing entry", disabled, when
// the project holds no such entry.
class EntryLink : public QPushButton {
    Q_OBJECT

public:
    EntryLink(AppModel& model, const Project& project, const std::string& entryID, QWidget* parent = nullptr);

    void show(const Project& project, const std::string& entryID);

private:
    std::string entryID_;
};

// The tooltip of a button that opens the entry's page: "Open <name> (<kind>)".
QString openEntryToolTip(const CodexEntry& entry);

} // namespace vellory::app

#pragma once

#include "model/records/ManuscriptKinds.h"

#include <QMenu>

#include <string>

class QActionGroup;

namespace vellory::app {

class AppModel;

// The choices of an entry page's kind menu: the eight kinds, the entry's own checked. Choosing
// another kind is one "Edit Entry" step; choosing the entry's own kind changes nothing.
class EntryKindMenu : public QMenu {
    Q_OBJECT

public:
    EntryKindMenu(AppModel& model, const std::string& entryID, QWidget* parent = nullptr);

    void setKind(EntryKind kind);
    void choose(EntryKind kind);

    // "Kind: Plotline".
    static QString title(EntryKind kind);

private:
    AppModel& model_;
    std::string entryID_;
    QActionGroup* choices_;
    EntryKind kind_ = EntryKind::note;
};

} // namespace vellory::app

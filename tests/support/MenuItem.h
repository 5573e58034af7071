#pragma once

#include <QAction>
#include <QMenu>
#include <QString>

namespace vellory::testing {

// The menu's item of that title, or none.
inline QAction* item(const QMenu& menu, const QString& title)
{
    for (auto* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

} // namespace vellory::testing

#pragma once

#include <QString>

class QWidget;

namespace vellory::app {

// The empty pane that says something cannot be shown: the symbol, and the title under it, centred.
QWidget* contentUnavailable(const QString& title, const QString& symbol, QWidget* parent = nullptr);

} // namespace vellory::app

#pragma once

#include "model/records/CodexEntry.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace vellory::app {

// Asks, window-modal over the page, whether to delete the entry; `confirmed` runs on "Delete",
// nothing on Cancel. The box deletes itself once closed.
QMessageBox* confirmEntryDeletion(QWidget& page, const CodexEntry& entry, std::function<void()> confirmed);

} // namespace vellory::app

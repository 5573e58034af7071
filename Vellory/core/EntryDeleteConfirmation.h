#pragma once

#include "model/records/CodexEntry.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace vellory::app {

// Asks, window-modal over the window of `asker`, whether to delete the entry ("Delete Character");
// `confirmed` runs on "Delete" while the asker lives, nothing on Cancel, which Return and Escape
// press. The box deletes itself once closed.
QMessageBox* confirmEntryDeletion(QWidget& asker, const CodexEntry& entry, std::function<void()> confirmed);

} // namespace vellory::app

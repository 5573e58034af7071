#pragma once

#include "store/TypedField.h"

class QLineEdit;

namespace vellory {
class LibraryStore;
}

namespace vellory::app {

class GrowingTextEdit;

// Connects a field to the store's typing path: every change the author makes is written at once,
// each burst one "Typing" step; a caret jump or leaving the field ends the burst. Writes that fail
// (the project has gone) change nothing and say nothing. Showing the store's value is the page's
// business (syncText from its notices).
void typeInto(GrowingTextEdit& edit, LibraryStore& store, TypedField field);
void typeInto(QLineEdit& edit, LibraryStore& store, TypedField field);

} // namespace vellory::app

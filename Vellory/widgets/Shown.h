#pragma once

class QWidget;

namespace vellory::app {

// Shows or hides a part of a view as its content asks, leaving it alone when it already stands so.
// Showing a widget polishes it and lays out its children there and then, even inside a page that
// is not on screen yet; a part never hidden is shown with its window, and laid out once, then.
void setShown(QWidget& widget, bool shown);

} // namespace vellory::app

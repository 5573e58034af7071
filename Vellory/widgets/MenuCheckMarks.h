#pragma once

class QMenu;

namespace vellory::app {

// The menu marks its checked items with a check mark, as a menu of the desktop does, instead of
// the style's radio dot, ticked box or framed symbol; where its items have symbols, the mark stands
// before the symbol, and every symbol keeps its place whether checked or not.
void showCheckMarks(QMenu& menu);

} // namespace vellory::app

#pragma once

#include <QIcon>

class QStyleOptionMenuItem;
class QWidget;

namespace vellory::app {

// How a menu shows which of its items are checked: a check mark before the item, as a menu of the
// desktop does, instead of a radio dot, a ticked box or a framed symbol. Where the menu's checkable
// items have symbols, the mark stands before the symbol, and every symbol keeps its place whether
// its item is checked or not. The application's style draws every menu so.
namespace MenuMarks {

constexpr int markSize = 14;
constexpr int markGap = 4;

// Whether the menu holds a checkable item and an item with a symbol: its icon column then holds a
// mark and a symbol side by side.
bool marksBesideSymbols(const QWidget* menu);
// Whether the item is drawn with a mark or the room for one in place of its own check and icon.
bool isMarked(const QStyleOptionMenuItem& item, const QWidget* menu);
// The icon the item is drawn with: the mark (when checked) and the item's symbol after it.
QIcon markedIcon(const QStyleOptionMenuItem& item, qreal devicePixelRatio);

} // namespace MenuMarks

} // namespace vellory::app

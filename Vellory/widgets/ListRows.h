#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

class QHBoxLayout;
class QWidget;

namespace vellory::app {

class GrowingTextEdit;

// A row of an ordered list in a table frame (attributes, plot beats): a Rule above it (hidden on
// the first row by the caller) and the returned line under it, parts without spacing.
QHBoxLayout* ruledRowLine(QWidget& row);

// The growing text field of such a row, in sansFont 13, frameless on the table's fill.
GrowingTextEdit* rowTextField(const QString& name, const QString& placeholder, QWidget& row);

// The height of such a field holding one line: its margins and a line of its font.
int oneLineHeight(const GrowingTextEdit& field);

// Swaps the item of the id with its neighbour that many places away; false when the id is not
// there or the neighbour is outside the list.
template<class Item> bool moveByID(std::vector<Item>& items, const std::string& id, int places)
{
    const auto found
        = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    if (found == items.end())
        return false;
    const auto from = found - items.begin();
    const auto to = from + places;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(items.size()))
        return false;
    std::swap(items[from], items[to]);
    return true;
}

} // namespace vellory::app

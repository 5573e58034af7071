#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vellory::app {

// Text that may come from outside (titles, names and captions that MCP clients write) shown
// exactly as it stands, never read as markup or as a keyboard mnemonic.

// A label that never reads its text as rich text.
QLabel* plainLabel(const QString& text = {}, QWidget* parent = nullptr);
// For the text of a menu action or a button: "&" doubled, so no letter becomes a mnemonic.
QString menuText(const QString& text);
// For a tooltip, which Qt reads as rich text when it looks like markup: escaped, line breaks kept.
QString plainToolTip(const QString& text);

} // namespace vellory::app

#pragma once

#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace vellory::app {

// Text that others wrote (MCP clients, models, the assistant's catalog: titles, names, captions,
// authors, comments, rationales, action titles and summaries) shown exactly as written wherever Qt
// would read markup or mnemonics into it.

// A label that never reads its text as rich text.
QLabel* plainLabel(const QString& text = {}, QWidget* parent = nullptr);

// For a menu item or button title: an "&" stays an ampersand instead of marking a shortcut.
QString plainMenuText(std::string_view text);
QString plainMenuText(const QString& text);

// For a tooltip, which Qt shows as rich text when the text merely looks like markup: the text
// escaped and kept on its own lines, empty for an empty text (no tooltip).
QString plainToolTip(std::string_view text);
QString plainToolTip(const QString& text);

} // namespace vellory::app

#pragma once

#include <span>

namespace vellory::devtool {

// progress PROJECT --today YYYY-MM-DD --days N: the project's progress report as JSON.
int progress(std::span<char*> arguments);

// sheets --pages N --trim NAME [--options SHEET_OPTIONS_JSON]: the sheet plan with its summary as
// JSON, or the planner's refusal.
int sheets(std::span<char*> arguments);

} // namespace vellory::devtool

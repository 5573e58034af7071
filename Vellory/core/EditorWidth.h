#pragma once

#include "model/file/RawValue.h"

#include <QString>

namespace vellory::app {

// The width of the editor's text, stored under "editorTextWidth" by its raw value.
enum class EditorWidth { narrow, medium, wide, full };

} // namespace vellory::app

namespace vellory {
template<> struct RawValues<app::EditorWidth> {
    static constexpr std::array<std::pair<app::EditorWidth, std::string_view>, 4> table {{
        {app::EditorWidth::narrow, "narrow"},
        {app::EditorWidth::medium, "medium"},
        {app::EditorWidth::wide, "wide"},
        {app::EditorWidth::full, "full"},
    }};
};

class UserDefaults;
} // namespace vellory

namespace vellory::app {

// "editorTextWidth" read as a width; medium when unset or unknown.
EditorWidth storedEditorWidth(const UserDefaults& defaults);

QString displayName(EditorWidth width);

// The text's width in points at the editor size in effect: sizes up to 20 keep the base width,
// larger ones widen it in proportion. Infinite for `full`.
double maxWidth(EditorWidth width, const UserDefaults& defaults);

} // namespace vellory::app

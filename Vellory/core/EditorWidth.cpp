/*
 * Reads the stored choice of text width, names it for display and turns it into a maximum that
 * follows the editor's font size.
 */
#include "core/EditorWidth.h"

#include "core/EditorSettings.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <limits>

namespace vellory::app {

EditorWidth storedEditorWidth(const UserDefaults& defaults)
{
    auto raw = defaults.string(EditorSettings::textWidthKey);
    return raw ? fromRawValue<EditorWidth>(*raw).value_or(EditorWidth::medium) : EditorWidth::medium;
}

QString displayName(EditorWidth width)
{
    switch (width) {
    case EditorWidth::narrow:
        return QStringLiteral("Narrow");
    case EditorWidth::medium:
        return QStringLiteral("Medium");
    case EditorWidth::wide:
        return QStringLiteral("Wide");
    case EditorWidth::full:
        return QStringLiteral("Full width");
    }
    return {};
}

double maxWidth(EditorWidth width, const UserDefaults& defaults)
{
    // The size in effect stays within 11 to 36, so the factor runs from 1 to 1.8. At 30 it is 1.5
    // and medium becomes 1020; at 16 the quotient is 0.8 and is held at 1, so that small text does
    // not narrow the column.
    const double factor = std::max(1.0, EditorSettings::fontSize(defaults) / 20);
    switch (width) {
    case EditorWidth::narrow:
        return 540 * factor;
    case EditorWidth::medium:
        return 680 * factor;
    case EditorWidth::wide:
        return 860 * factor;
    case EditorWidth::full:
        break;
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace vellory::app

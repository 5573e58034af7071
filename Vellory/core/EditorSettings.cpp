/*
 * Reads the editor's preferences and works out the values in effect. A font size passes through
 * storedFontSize, where 0 stands for no usable number, and then sizeInEffect; scaling and stepping
 * build on that result. Only changeEditorFontSize writes, by way of Preferences.
 */
#include "core/EditorSettings.h"

#include "core/Preferences.h"
#include "platform/UserDefaults.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>

namespace vellory::app::EditorSettings {

double storedFontSize(const UserDefaults& defaults)
{
    auto size = defaults.number(fontSizeKey);
    return size && std::isfinite(*size) ? *size : 0;
}

double boundFontSize(const UserDefaults& defaults)
{
    auto size = defaults.number(fontSizeKey);
    return size && std::isfinite(*size) ? *size : defaultFontSize;
}

namespace {

double sizeInEffect(double stored)
{
    // The 0 has to be caught before the clamp, which would turn it into 11 instead of 16.
    if (stored == 0)
        return defaultFontSize;
    return std::clamp(stored, minimumFontSize, maximumFontSize);
}

} // namespace

double fontSize(const UserDefaults& defaults)
{
    return sizeInEffect(storedFontSize(defaults));
}

int scaledSize(double baseSize, const UserDefaults& defaults)
{
    return scaledSize(baseSize, fontSize(defaults));
}

int scaledSize(double baseSize, double fontSizeInEffect)
{
    // A base size of 13 at an editor size of 18 is 14.625 and gives 15.
    return static_cast<int>(std::round(baseSize * fontSizeInEffect / defaultFontSize));
}

double fontSizeAfterStep(const UserDefaults& defaults, int step)
{
    if (step == 0)
        return defaultFontSize;
    // Steps from the size in effect, not the stored number: a stored 50 counts as 36, so "Smaller"
    // gives 35. Stepping from 50 itself would give 49, clamped back to 36, with no visible change.
    return std::clamp(fontSize(defaults) + step, minimumFontSize, maximumFontSize);
}

void changeEditorFontSize(Preferences& preferences, int step)
{
    preferences.set(fontSizeKey, fontSizeAfterStep(preferences.defaults(), step));
}

bool highlightNames(const UserDefaults& defaults)
{
    return defaults.boolean(highlightNamesKey).value_or(true);
}

std::string storedAuthorName(const UserDefaults& defaults)
{
    return std::string(text::trimWhitespaceAndNewlines(defaults.string(authorNameKey).value_or("")));
}

std::string commentAuthorName(const UserDefaults& defaults)
{
    auto name = storedAuthorName(defaults);
    return name.empty() ? "You" : name;
}

} // namespace vellory::app::EditorSettings

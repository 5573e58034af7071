#pragma once

#include <string>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

class Preferences;

// The editor's screen settings, plain preferences shared by every window: the settings window
// writes them, the View menu changes the size and the highlighting, the editors read them.
namespace EditorSettings {

inline constexpr const char* fontKey = "editorFont";
inline constexpr const char* fontSizeKey = "editorFontSize";
inline constexpr const char* textWidthKey = "editorTextWidth";
inline constexpr const char* authorNameKey = "authorName";
inline constexpr const char* highlightNamesKey = "highlightNames";

inline constexpr double defaultFontSize = 16;
inline constexpr double minimumFontSize = 11;
inline constexpr double maximumFontSize = 36;

// "editorFontSize" as stored; 0 when it is missing or holds no finite number.
double storedFontSize(const UserDefaults& defaults);
// "editorFontSize" as the View menu binds it: the stored number, 16 when there is none.
double boundFontSize(const UserDefaults& defaults);
// The size in effect: 16 for 0, then kept within 11…36.
double fontSize(const UserDefaults& defaults);
// A size meant for the default editor size, scaled to the size in effect and rounded to whole
// points, halves away from zero.
int scaledSize(double baseSize, const UserDefaults& defaults);
// The same at a given editor size in effect.
int scaledSize(double baseSize, double fontSizeInEffect);

// What "Bigger" (+1), "Smaller" (-1) and "Actual Size" (0) store.
double fontSizeAfterStep(const UserDefaults& defaults, int step);
void changeEditorFontSize(Preferences& preferences, int step);

// "highlightNames", on when unset.
bool highlightNames(const UserDefaults& defaults);

// The author of new comments: the trimmed "authorName", or "You" when that is empty.
std::string commentAuthorName(const UserDefaults& defaults);
// The trimmed "authorName", empty when unset: the default author of a new project.
std::string storedAuthorName(const UserDefaults& defaults);

} // namespace EditorSettings

} // namespace vellory::app

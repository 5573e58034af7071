#pragma once

#include "model/file/RawValue.h"

#include <QFont>
#include <QString>

#include <vector>

namespace vellory::app {

// The editor's typeface, stored under "editorFont" by its raw value. The three system cases keep
// their raw values from other platforms' preferences and stand for the desktop's serif, sans and
// monospaced fonts here; the others name installed families.
enum class EditorFont {
    newYork,
    iowan,
    charter,
    palatino,
    georgia,
    baskerville,
    sanFrancisco,
    helvetica,
    mono
};

} // namespace vellory::app

namespace vellory {
template<> struct RawValues<app::EditorFont> {
    static constexpr std::array<std::pair<app::EditorFont, std::string_view>, 9> table {{
        {app::EditorFont::newYork, "newYork"},
        {app::EditorFont::iowan, "iowan"},
        {app::EditorFont::charter, "charter"},
        {app::EditorFont::palatino, "palatino"},
        {app::EditorFont::georgia, "georgia"},
        {app::EditorFont::baskerville, "baskerville"},
        {app::EditorFont::sanFrancisco, "sanFrancisco"},
        {app::EditorFont::helvetica, "helvetica"},
        {app::EditorFont::mono, "mono"},
    }};
};
} // namespace vellory

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// "editorFont" read as a typeface; newYork when unset or unknown.
EditorFont storedEditorFont(const UserDefaults& defaults);

QString displayName(EditorFont font);

// The typefaces to offer, in order: the system ones always, the others when their family is
// installed. Asked afresh each time, so a font installed meanwhile shows up.
std::vector<EditorFont> availableEditorFonts();

// The typeface at a pixel size, for the editor's text fields; a family that is not installed gets
// the font system's substitute.
QFont screenFont(EditorFont font, int pixelSize);
// The same, except that a family that is not installed falls back to the system serif: for text
// laid out by the reading view, which must never get an arbitrary substitute.
QFont platformFont(EditorFont font, int pixelSize);

// The desktop's serif font at the size and weight of the given font, or that font itself when
// the desktop has no serif.
QFont serifVariant(const QFont& font);

// The author's editor typeface at a size meant for the default editor size of 16, scaled to the
// editor size in effect.
QFont editorTextFont(double baseSize, const UserDefaults& defaults);
// The desktop's serif in medium weight at the same scaled size, for headings and pull quotes.
QFont editorDisplayFont(double baseSize, const UserDefaults& defaults);

} // namespace vellory::app

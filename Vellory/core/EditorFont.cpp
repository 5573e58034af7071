/*
 * Turns the stored typeface choice into fonts sized in pixels. The split between system and named
 * typefaces rests on familyName: an empty name means the desktop supplies the font, any other name
 * is a family to look for among the installed ones. For text fields, the stored choice and the
 * scaled size meet in screenFont; platformFont puts a check for the family in front of that same
 * function. Nothing is cached, so a changed preference or font list shows at the next call.
 */
#include "core/EditorFont.h"

#include "core/EditorSettings.h"
#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace vellory::app {

namespace {

// The installed family a typeface stands for; empty for the three system typefaces.
QString familyName(EditorFont font)
{
    switch (font) {
    case EditorFont::iowan:
        return QStringLiteral("Iowan Old Style");
    case EditorFont::charter:
        return QStringLiteral("Charter");
    case EditorFont::palatino:
        return QStringLiteral("Palatino");
    case EditorFont::georgia:
        return QStringLiteral("Georgia");
    case EditorFont::baskerville:
        return QStringLiteral("Baskerville");
    case EditorFont::helvetica:
        return QStringLiteral("Helvetica Neue");
    case EditorFont::newYork:
    case EditorFont::sanFrancisco:
    case EditorFont::mono:
        break;
    }
    return {};
}

QFont systemSerif(int pixelSize)
{
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

QFont systemFont(QFontDatabase::SystemFont kind, int pixelSize)
{
    QFont font = QFontDatabase::systemFont(kind);
    font.setPixelSize(pixelSize);
    // Only the fixed font has its weight reset to normal; the general font keeps the weight the
    // desktop has set for it.
    if (kind == QFontDatabase::FixedFont)
        font.setWeight(QFont::Normal);
    return font;
}

bool isInstalled(const QString& family)
{
    return QFontDatabase::families().contains(family);
}

} // namespace

EditorFont storedEditorFont(const UserDefaults& defaults)
{
    auto raw = defaults.string(EditorSettings::fontKey);
    return raw ? fromRawValue<EditorFont>(*raw).value_or(EditorFont::newYork) : EditorFont::newYork;
}

QString displayName(EditorFont font)
{
    switch (font) {
    case EditorFont::newYork:
        return QStringLiteral("System Serif");
    case EditorFont::sanFrancisco:
        return QStringLiteral("System Sans");
    case EditorFont::mono:
        return QStringLiteral("System Mono");
    default:
        return familyName(font);
    }
}

std::vector<EditorFont> availableEditorFonts()
{
    // Fetched once for the whole loop; isInstalled would ask the font database again for each
    // named family.
    const QStringList installed = QFontDatabase::families();
    std::vector<EditorFont> fonts;
    for (auto font : allCases<EditorFont>()) {
        auto family = familyName(font);
        if (family.isEmpty() || installed.contains(family))
            fonts.push_back(font);
    }
    return fonts;
}

QFont screenFont(EditorFont font, int pixelSize)
{
    switch (font) {
    case EditorFont::newYork:
        return systemSerif(pixelSize);
    case EditorFont::sanFrancisco:
        return systemFont(QFontDatabase::GeneralFont, pixelSize);
    case EditorFont::mono:
        return systemFont(QFontDatabase::FixedFont, pixelSize);
    default: {
        QFont named(familyName(font));
        named.setPixelSize(pixelSize);
        return named;
    }
    }
}

QFont platformFont(EditorFont font, int pixelSize)
{
    auto family = familyName(font);
    // The test for an empty name has to stay: the system typefaces have no family to look up, so
    // without it sanFrancisco and mono would count as missing and come out as the serif.
    if (!family.isEmpty() && !isInstalled(family))
        return systemSerif(pixelSize);
    return screenFont(font, pixelSize);
}

QFont serifVariant(const QFont& font)
{
    QFont serif = font;
    // Replaces the copy's whole family list, so none of the old families stays behind as a
    // fallback.
    serif.setFamilies({QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    if (QFontInfo(serif).family().isEmpty())
        return font;
    return serif;
}

QFont editorTextFont(double baseSize, const UserDefaults& defaults)
{
    // With an editor size of 20, a base size of 16 gives 20 pixels and one of 13 gives 16 (16.25
    // rounded).
    return screenFont(storedEditorFont(defaults), EditorSettings::scaledSize(baseSize, defaults));
}

QFont editorDisplayFont(double baseSize, const UserDefaults& defaults)
{
    // The stored typeface is passed over on purpose here; only the size follows the author's
    // preferences.
    QFont font = screenFont(EditorFont::newYork, EditorSettings::scaledSize(baseSize, defaults));
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace vellory::app

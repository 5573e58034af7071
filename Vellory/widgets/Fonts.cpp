/*
 * Builds the interface's fonts and loads their files. Both font functions fold the asked weight
 * onto one that has a face and then pick the family by name, so Qt finds the carried faces only
 * once registerAppFonts has run.
 */
#include "widgets/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSet>

namespace vellory::app {

namespace {

QFont face(const QString& family, int size, QFont::Weight weight)
{
    QFont font(family);
    font.setPixelSize(size);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

} // namespace

QFont sansFont(int size, QFont::Weight weight)
{
    // Light (300) becomes Normal and Black (900) becomes Bold.
    switch (weight) {
    case QFont::Medium:
    case QFont::DemiBold:
    case QFont::Bold:
        break;
    case QFont::ExtraBold:
    case QFont::Black:
        weight = QFont::Bold;
        break;
    default:
        weight = QFont::Normal;
    }
    return face(QStringLiteral("Geist"), size, weight);
}

QFont monoFont(int size, QFont::Weight weight)
{
    // Light falls to DemiBold here, unlike in sansFont.
    if (weight != QFont::Normal && weight != QFont::Medium)
        weight = QFont::DemiBold;
    return face(QStringLiteral("Geist Mono"), size, weight);
}

void registerAppFonts(const QString& folder)
{
    static const char* const faces[] = {"Geist-Regular", "Geist-Medium", "Geist-SemiBold", "Geist-Bold",
        "GeistMono-Regular", "GeistMono-Medium", "GeistMono-SemiBold"};
    // Registering a file again would add its faces again.
    static QSet<QString> registered;
    const QDir dir(folder);
    for (const char* name : faces) {
        const QString file = dir.absoluteFilePath(QString::fromLatin1(name) + QStringLiteral(".ttf"));
        // addApplicationFont gives -1 on failure; such a file is not recorded, so a later call
        // tries it again.
        if (!registered.contains(file) && QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
            registered.insert(file);
    }
}

} // namespace vellory::app

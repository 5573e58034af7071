/*
 * Chooses fonts for the reading text, adding italic or bold only where the family has a face for
 * it. fontAddingTraits() checks this through a table of families that lasts as long as the
 * program.
 */
#include "editor/reading/ReadingFonts.h"

#include "widgets/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QStringList>

namespace vellory::app {

namespace {

struct FamilyFaces {
    bool italic = false;
    bool bold = false;
};

// Which faces the family a font resolves to really has; asked once per family.
FamilyFaces facesOf(const QFont& font)
{
    static QHash<QString, FamilyFaces> known;
    // The resolved family counts, since a requested one that is not installed falls back to
    // another with different faces.
    const QString family = QFontInfo(font).family();
    if (const auto found = known.constFind(family); found != known.constEnd())
        return *found;
    FamilyFaces faces;
    for (const auto& style : QFontDatabase::styles(family)) {
        faces.italic = faces.italic || QFontDatabase::italic(family, style);
        // Heavier weights than bold count as bold too.
        faces.bold = faces.bold || QFontDatabase::weight(family, style) >= QFont::Bold;
    }
    known.insert(family, faces);
    return faces;
}

} // namespace

QFont readingSansFont(int size, QFont::Weight weight)
{
    if (weight != QFont::DemiBold && weight != QFont::Medium)
        weight = QFont::Normal;
    return sansFont(size, weight);
}

QFont fontAddingTraits(const QFont& font, bool italic, bool bold)
{
    if (!italic && !bold)
        return font;
    const auto faces = facesOf(font);
    QFont styled = font;
    if (italic && faces.italic)
        styled.setItalic(true);
    // Each trait is judged alone: a family with italic but no bold, asked for both, turns italic
    // only.
    if (bold && faces.bold)
        styled.setWeight(QFont::Bold);
    return styled;
}

} // namespace vellory::app

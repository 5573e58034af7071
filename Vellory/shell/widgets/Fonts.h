#pragma once

#include <QFont>
#include <QString>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// Interface type: the Geist faces the application carries, at fixed pixel sizes that do not follow
// the desktop's text scaling. Sizes are device-independent pixels (one point of the design).
//
// Geist by weight: medium, semibold and bold have their own faces (heavier weights take bold);
// every other weight is the regular face.
QFont sansFont(int size, QFont::Weight weight = QFont::Normal);
// Geist Mono by weight: regular and medium have their own faces; every other weight is semibold.
QFont monoFont(int size, QFont::Weight weight = QFont::Normal);

// The author's editor typeface at a size meant for the default editor size of 16, scaled to the
// editor size in effect.
QFont editorTextFont(double baseSize, const UserDefaults& defaults);
// The desktop's serif in medium weight at the same scaled size, for headings and pull quotes.
QFont editorDisplayFont(double baseSize, const UserDefaults& defaults);

// Registers the Geist and Geist Mono faces found in the folder (the application's resources by
// default) for this process. A face that is missing or cannot be registered is passed over.
void registerAppFonts(const QString& folder = QStringLiteral(":/fonts"));

} // namespace vellory::app

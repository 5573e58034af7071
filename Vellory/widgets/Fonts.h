#pragma once

#include <QFont>
#include <QString>

namespace vellory::app {

// Interface type: the Geist faces the application carries, at fixed pixel sizes that do not follow
// the desktop's text scaling. Sizes are device-independent pixels (one point of the design).
//
// Geist by weight: medium, semibold and bold have their own faces (heavier weights take bold);
// every other weight is the regular face.
QFont sansFont(int size, QFont::Weight weight = QFont::Normal);
// Geist Mono by weight: regular and medium have their own faces; every other weight is semibold.
QFont monoFont(int size, QFont::Weight weight = QFont::Normal);

// Registers the Geist and Geist Mono faces found in the folder (the application's resources by
// default) for this process. A face that is missing or cannot be registered is passed over.
void registerAppFonts(const QString& folder = QStringLiteral(":/fonts"));

} // namespace vellory::app

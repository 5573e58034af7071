#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace vellory::app {

// The small icons of the screens. Screens ask for a symbol by the name the design gives it
// ("checkmark", "square.grid.2x2"); one table (resources/symbols.txt) maps each name to the Lucide
// icon drawn for it, and only those icons are built in.
namespace Symbols {

// Every name of the table, sorted.
QStringList names();
// The Lucide icon drawn for the name; empty for a name the table lacks.
QString iconName(const QString& symbol);

// The symbol drawn in the colour, its strokes heavier for heavier weights, filling a square of
// `size` device-independent pixels at the device pixel ratio. A null pixmap for a name the table
// lacks, so a misspelt name shows as a gap and fails the tests that look for it.
QPixmap pixmap(const QString& symbol, int size, const QColor& color, QFont::Weight weight = QFont::Normal,
    qreal devicePixelRatio = 1);

} // namespace Symbols

} // namespace vellory::app

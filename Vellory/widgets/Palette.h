#pragma once

#include <QColor>
#include <QPalette>
#include <QRgb>

#include <span>

class QWidget;

namespace vellory::app {

enum class Appearance { light, dark };

// A colour with one value for the light appearance and one for the dark.
struct AdaptiveColor {
    const char* name;
    QRgb light;
    QRgb dark;

    QColor resolve(Appearance appearance) const;
};

// A colour that is the same in every appearance.
struct FixedColor {
    const char* name;
    QRgb rgb;
};

// The application's named colours: a warm paper-and-ink palette that every screen draws with
// instead of the desktop's. The windows ask for the light appearance, so the functions give the
// light values unless told otherwise.
namespace Palette {

QColor backdrop(Appearance appearance = Appearance::light);
QColor panel(Appearance appearance = Appearance::light);
QColor paper(Appearance appearance = Appearance::light);
QColor wash(Appearance appearance = Appearance::light);
QColor ink(Appearance appearance = Appearance::light);
QColor muted(Appearance appearance = Appearance::light);
QColor line(Appearance appearance = Appearance::light);
QColor yellowTint(Appearance appearance = Appearance::light);
QColor orangeTint(Appearance appearance = Appearance::light);
QColor tealTint(Appearance appearance = Appearance::light);
QColor greenTint(Appearance appearance = Appearance::light);

QColor green();
QColor teal();
QColor yellow();
QColor orange();
QColor inkFixed();

// In declaration order, for the gallery and the tests.
std::span<const AdaptiveColor> adaptiveColors();
std::span<const FixedColor> fixedColors();

// The widget palette of the light appearance, for the Fusion style: controls the application does
// not draw itself still look like the rest.
QPalette widgetPalette();

// The widget's text (its palette's window text) in the colour.
void setTextColor(QWidget& widget, const QColor& color);
// The widget filled with the colour behind its children.
void setFill(QWidget& widget, const QColor& color);

} // namespace Palette

} // namespace vellory::app

/*
 * Keeps the named colours in two constant tables and hands them out as QColor, through one
 * function per name or as whole spans. Each named function picks its table row by an enum index,
 * and adaptive rows then go through resolve to choose the light or dark value. widgetPalette maps
 * the light values onto Qt's palette roles, while setTextColor and setFill change a single role on
 * one widget.
 */
#include "widgets/Palette.h"

#include <QWidget>

#include <array>

namespace vellory::app {

namespace {

// Rows are name, light value, dark value. Their order must match the Adaptive enum below: a row
// inserted or moved here alone would still compile, but the functions would return the wrong
// colours. The array size also has to grow with a new row.
constexpr std::array<AdaptiveColor, 11> adaptive {{
    {"backdrop", 0xE5E4E0, 0x0E0E0D},
    {"panel", 0xF3F2EE, 0x1A1A19},
    {"paper", 0xFBFAF7, 0x222221},
    {"wash", 0xE5E4E0, 0x2E2E2C},
    {"ink", 0x0C0C0C, 0xE5E4E0},
    {"muted", 0x5C5B58, 0xA3A199},
    {"line", 0xCFCDC7, 0x3A3A38},
    {"yellowTint", 0xFBF3B0, 0x4A4521},
    {"orangeTint", 0xF6DCC8, 0x4A2F1C},
    {"tealTint", 0xC5EFEB, 0x1D4643},
    {"greenTint", 0xD5E8CF, 0x263C21},
}};

// The order must match the Fixed enum in the same way.
constexpr std::array<FixedColor, 5> fixed {{
    {"green", 0x3E8B2E},
    {"teal", 0x66DDD5},
    {"yellow", 0xFFF07A},
    {"orange", 0xDB7329},
    {"inkFixed", 0x0C0C0C},
}};

// Positions in the adaptive table, counted from 0, so mutedIndex is 5 and selects the sixth row.
enum Adaptive {
    backdropIndex,
    panelIndex,
    paperIndex,
    washIndex,
    inkIndex,
    mutedIndex,
    lineIndex,
    yellowTintIndex,
    orangeTintIndex,
    tealTintIndex,
    greenTintIndex
};
enum Fixed { greenIndex, tealIndex, yellowIndex, orangeIndex, inkFixedIndex };

// The table values leave the alpha byte at zero, so the colour is built from the three channels
// alone and comes out fully opaque: 0x5C5B58 becomes 92, 91, 88.
QColor opaque(QRgb rgb)
{
    return QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace

QColor AdaptiveColor::resolve(Appearance appearance) const
{
    // Anything other than dark gets the light value.
    return opaque(appearance == Appearance::dark ? dark : light);
}

namespace Palette {

QColor backdrop(Appearance appearance)
{
    return adaptive[backdropIndex].resolve(appearance);
}
QColor panel(Appearance appearance)
{
    return adaptive[panelIndex].resolve(appearance);
}
QColor paper(Appearance appearance)
{
    return adaptive[paperIndex].resolve(appearance);
}
QColor wash(Appearance appearance)
{
    return adaptive[washIndex].resolve(appearance);
}
QColor ink(Appearance appearance)
{
    return adaptive[inkIndex].resolve(appearance);
}
QColor muted(Appearance appearance)
{
    return adaptive[mutedIndex].resolve(appearance);
}
QColor line(Appearance appearance)
{
    return adaptive[lineIndex].resolve(appearance);
}
QColor yellowTint(Appearance appearance)
{
    return adaptive[yellowTintIndex].resolve(appearance);
}
QColor orangeTint(Appearance appearance)
{
    return adaptive[orangeTintIndex].resolve(appearance);
}
QColor tealTint(Appearance appearance)
{
    return adaptive[tealTintIndex].resolve(appearance);
}
QColor greenTint(Appearance appearance)
{
    return adaptive[greenTintIndex].resolve(appearance);
}

QColor green()
{
    return opaque(fixed[greenIndex].rgb);
}
QColor teal()
{
    return opaque(fixed[tealIndex].rgb);
}
QColor yellow()
{
    return opaque(fixed[yellowIndex].rgb);
}
QColor orange()
{
    return opaque(fixed[orangeIndex].rgb);
}
QColor inkFixed()
{
    return opaque(fixed[inkFixedIndex].rgb);
}

std::span<const AdaptiveColor> adaptiveColors()
{
    // The span views a constant with static storage, so callers may keep it.
    return adaptive;
}
std::span<const FixedColor> fixedColors()
{
    return fixed;
}

QPalette widgetPalette()
{
    QPalette palette;
    // A factor of 140 multiplies the HSV value by 1.4: the light muted colour goes from 92 to
    // about 129, so disabled text looks fainter.
    const QColor disabledText = muted().lighter(140);
    palette.setColor(QPalette::Window, panel());
    palette.setColor(QPalette::WindowText, ink());
    palette.setColor(QPalette::Base, paper());
    palette.setColor(QPalette::AlternateBase, panel());
    palette.setColor(QPalette::Text, ink());
    palette.setColor(QPalette::PlaceholderText, muted());
    palette.setColor(QPalette::Button, paper());
    palette.setColor(QPalette::ButtonText, ink());
    palette.setColor(QPalette::BrightText, paper());
    // The highlight is a pale line colour, so selected text stays ink instead of turning light.
    palette.setColor(QPalette::Highlight, line());
    palette.setColor(QPalette::HighlightedText, ink());
    palette.setColor(QPalette::ToolTipBase, paper());
    palette.setColor(QPalette::ToolTipText, ink());
    palette.setColor(QPalette::Link, ink());
    palette.setColor(QPalette::LinkVisited, ink());
    palette.setColor(QPalette::Light, paper());
    palette.setColor(QPalette::Midlight, panel());
    palette.setColor(QPalette::Mid, line());
    palette.setColor(QPalette::Dark, muted());
    palette.setColor(QPalette::Shadow, ink());
    // This has to follow the calls above: setColor without a group sets the role for all groups,
    // disabled included, and would overwrite these.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

void setTextColor(QWidget& widget, const QColor& color)
{
    // Starting from the widget's current palette keeps its other roles as they are.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

void setFill(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
    // Without this, a plain child widget does not paint its window colour and the parent shows
    // through.
    widget.setAutoFillBackground(true);
}

} // namespace Palette

} // namespace vellory::app

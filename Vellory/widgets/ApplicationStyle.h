#pragma once

#include <QProxyStyle>

namespace vellory::app {

// The one look of the controls the application does not draw itself: Fusion in the palette's
// colours, with the application's own shapes where Fusion's would stand apart. Push buttons are
// the pills of PillButton (the default one prominent, a destructive one in orange); menus are
// rounded panels with check marks (MenuMarks); scroll bars are thin and laid over the edge of
// what they scroll (ScrollBarLook); alerts are inset alike on both sides; dialog buttons carry
// no stock icons.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int menuRadius = 6;
    // Between an alert's text and its left and right edges.
    static constexpr int alertInset = 24;

    ApplicationStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawPushButton(const QStyleOptionButton& button, QPainter& painter, const QWidget* widget) const;
    void drawMenuItem(const QStyleOptionMenuItem& item, QPainter& painter, const QWidget* widget) const;
};

} // namespace vellory::app

#include "widgets/TextButton.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <utility>

namespace vellory::app {

namespace {

// Between an icon and the text after it.
constexpr int iconGap = 5;

struct MeasuredText {
    QString text;
    QFont font;
    int dpi;

    bool operator==(const MeasuredText& other) const
    {
        return dpi == other.dpi && text == other.text && font == other.font;
    }
};

size_t qHash(const MeasuredText& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.dpi);
}

} // namespace

TextButton::TextButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

QSize TextButton::sizeHint() const
{
    const auto text = textSize();
    if (icon().isNull())
        return text;
    return {iconSize().width() + iconGap + text.width(), std::max(iconSize().height(), text.height())};
}

QSize TextButton::textSize() const
{
    // Layouts ask for the size over and over, and a page holds rows of the same few texts ("Link",
    // "Not here"): each measurement shapes the text, so the sizes are kept by text, font and
    // resolution. A handful of texts are in use at a time; the store starts afresh when it fills.
    static QHash<MeasuredText, QSize> measured;
    MeasuredText key {text(), font(), logicalDpiY()};
    if (const auto found = measured.constFind(key); found != measured.constEnd())
        return *found;
    if (measured.size() >= 512)
        measured.clear();
    const auto size = fontMetrics().size(Qt::TextShowMnemonic, key.text);
    measured.insert(std::move(key), size);
    return size;
}

QSize TextButton::minimumSizeHint() const { return sizeHint(); }

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    auto textRect = rect();
    if (!icon().isNull()) {
        const auto size = iconSize();
        const QRect iconRect(QPoint(0, (height() - size.height()) / 2), size);
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        textRect.setLeft(iconRect.right() + 1 + iconGap);
    }
    style()->drawItemText(&painter, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
        text(), QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace vellory::app

#include "widgets/Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace vellory::app::Symbols {

namespace {

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> rows = [] {
        QHash<QString, QString> rows;
        QFile file(QStringLiteral(":/symbols.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return rows;
        while (!file.atEnd()) {
            const auto line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const auto fields = line.split(u' ', Qt::SkipEmptyParts);
            if (fields.size() == 2)
                rows.insert(fields[0], fields[1]);
        }
        return rows;
    }();
    return rows;
}

// Lucide draws with 2-unit strokes on a 24-unit grid; heavier weights thicken them the way a
// symbol font's heavier weights do.
double strokeWidth(QFont::Weight weight)
{
    if (weight >= QFont::Bold)
        return 2.75;
    if (weight >= QFont::DemiBold)
        return 2.4;
    if (weight >= QFont::Medium)
        return 2.2;
    return 2;
}

// Lines of text drawn as horizontal strokes on the 24-unit grid, the middle one on its centre row:
// at sizes where that row falls between two rows of pixels, the middle stroke is smoothed over
// both and reads grey. Such icons are moved down to put it on a row of its own.
bool isRowOfStrokes(const QString& icon)
{
    return icon == QLatin1String("text-align-start");
}

} // namespace

QStringList names()
{
    auto list = table().keys();
    list.sort();
    return list;
}

QString iconName(const QString& symbol)
{
    return table().value(symbol);
}

QPixmap pixmap(
    const QString& symbol, int size, const QColor& color, QFont::Weight weight, qreal devicePixelRatio)
{
    const auto icon = iconName(symbol);
    if (icon.isEmpty() || size <= 0)
        return {};
    const auto key = QStringLiteral("vellory-symbol:%1:%2:%3:%4:%5")
                         .arg(icon)
                         .arg(size)
                         .arg(color.name(QColor::HexArgb))
                         .arg(static_cast<int>(weight))
                         .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QFile file(QStringLiteral(":/icons/%1.svg").arg(icon));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto svg = QString::fromUtf8(file.readAll());
    svg.replace(QStringLiteral("currentColor"), color.name(QColor::HexRgb));
    svg.replace(
        QStringLiteral("stroke-width=\"2\""), QStringLiteral("stroke-width=\"%1\"").arg(strokeWidth(weight)));
    if (color.alphaF() < 1)
        svg.replace(QStringLiteral("<svg"), QStringLiteral("<svg opacity=\"%1\"").arg(color.alphaF()));
    QSvgRenderer renderer(svg.toUtf8());

    const int pixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    QPixmap image(pixels, pixels);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        qreal offset = 0;
        if (isRowOfStrokes(icon)) {
            const qreal middle = pixels / 2.0;
            offset = std::floor(middle) + 0.5 - middle;
        }
        renderer.render(&painter, QRectF(0, offset, pixels, pixels));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, image);
    return image;
}

} // namespace vellory::app::Symbols

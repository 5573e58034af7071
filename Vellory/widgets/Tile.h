#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace vellory::app {

// A figure with its unit under it, on a coloured ground: a count, a date, a percentage. A value
// too long for the tile shrinks down to half its size before it is cut short.
class Tile : public QWidget {
    Q_OBJECT

public:
    Tile(const QString& value, const QString& unit, const QColor& fill, const QColor& on, int valueSize,
        QWidget* parent = nullptr);

    void setValue(const QString& value);
    const QString& value() const { return value_; }

    // The value as it fits a width: its font (the full size, or smaller down to half of it) and
    // its text, elided only when half the size is still too wide.
    struct FittedValue {
        QFont font;
        QString text;
    };
    static FittedValue fitValue(const QString& value, int valueSize, int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString value_;
    QString unit_;
    QColor fill_;
    QColor on_;
    int valueSize_;
};

} // namespace vellory::app

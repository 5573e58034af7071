#pragma once

#include "export/PageSize.h"
#include "model/records/PageSetup.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace vellory::app {

class MillimetreField;

// The trim size: a pop-up of the named sizes with their dimensions ("A4  210 × 297 mm") and
// "Custom", and, for a custom size only, a width and a height field (50 to 500 mm). Choosing a
// named size drops earlier custom sides; "Custom" starts from the current size's sides. Every
// choice and every field written is one trimWritten; the picker shows the trim written at once.
class TrimPicker : public QWidget {
    Q_OBJECT

public:
    explicit TrimPicker(QWidget* parent = nullptr);

    // From the binding; shows nothing else.
    void setTrim(const TrimSize& trim);
    const TrimSize& trim() const { return trim_; }

    QComboBox* menu() const { return menu_; }
    MillimetreField* widthField() const { return width_; }
    MillimetreField* heightField() const { return height_; }

    // The menu's text for a named size, in the author's locale.
    static QString itemText(PageSize size);

Q_SIGNALS:
    void trimWritten(const TrimSize& trim);

private:
    void choose(int index);
    void write(const TrimSize& trim);
    void show();

    TrimSize trim_;
    QComboBox* menu_;
    MillimetreField* width_;
    QLabel* times_;
    MillimetreField* height_;
    QLabel* unit_;
};

} // namespace vellory::app

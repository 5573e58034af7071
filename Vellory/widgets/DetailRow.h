#pragma once

#include <QWidget>

namespace vellory::app {

class CapsLabel;

// One labelled row of a details card: the label as a caption in a cell 160 wide, the value in
// the rest of the width, both centred vertically.
class DetailRow : public QWidget {
    Q_OBJECT

public:
    DetailRow(const QString& label, QWidget* value, QWidget* parent = nullptr);

    CapsLabel* label() const { return label_; }
    QWidget* value() const { return value_; }

private:
    CapsLabel* label_;
    QWidget* value_;
};

} // namespace vellory::app

#pragma once

#include <QLabel>

namespace vellory::app {

// A caption: the text upper-cased, semibold, spaced out by 8 % of its size. It takes its colour
// from its surroundings (the palette's window text). Always plain text.
class CapsLabel : public QLabel {
    Q_OBJECT

public:
    CapsLabel(const QString& text, int size, QWidget* parent = nullptr);

    // A caption's font at the size.
    static QFont fontOf(int size);

    void setCaption(const QString& text);
};

} // namespace vellory::app

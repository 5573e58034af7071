#pragma once

#include <QColor>
#include <QWidget>

namespace vellory::app {

class CapsLabel;

// A card with a caption over its content: the caption in Palette.muted, the content given the rest
// of the box, aligned top left.
class LabeledBox : public QWidget {
    Q_OBJECT

public:
    LabeledBox(const QString& label, const QColor& fill, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    CapsLabel* caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    CapsLabel* caption_;
    QWidget* content_;
};

} // namespace vellory::app

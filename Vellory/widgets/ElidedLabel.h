#pragma once

#include <QWidget>

namespace vellory::app {

// One line of plain text, cut with "…" where the mode says (the head, the middle) when it is wider
// than the label; its tooltip and accessible name are the whole text. It asks for no width of its
// own beyond its text's. Drawn in the palette's text colour.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    ElidedLabel(Qt::TextElideMode mode, Qt::Alignment alignment, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // What is drawn at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
    Qt::Alignment alignment_;
    QString text_;
};

} // namespace vellory::app

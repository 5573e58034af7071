#pragma once

#include "widgets/WrappedText.h"

#include <QWidget>

namespace vellory::app {

// A wrapped text as a widget, as tall as its lines at its width.
class WrappedTextView : public QWidget {
    Q_OBJECT

public:
    explicit WrappedTextView(QWidget* parent = nullptr);

    WrappedText& text() { return text_; }
    const WrappedText& text() const { return text_; }
    void changed();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WrappedText text_;
    int shownHeight_ = -1;
    int shownWidth_ = -1;
};

} // namespace vellory::app

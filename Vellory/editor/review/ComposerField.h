#pragma once

#include <QTextEdit>

namespace vellory::app {

// The field of the comment composer: plain text that grows with its lines. Return adds the
// comment, Shift+Return breaks the line, Escape cancels.
class ComposerField : public QTextEdit {
    Q_OBJECT

public:
    explicit ComposerField(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

Q_SIGNALS:
    void submitted();
    void cancelled();
    void focused(bool in, Qt::FocusReason reason);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace vellory::app

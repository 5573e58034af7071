#pragma once

#include <QToolButton>
#include <QWidget>

namespace vellory::app {

// A control of the add bar drawn as a small card: a plus and its title, 28 pixels high.
class AddBarButton : public QToolButton {
    Q_OBJECT

public:
    AddBarButton(const QString& title, bool stretch, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

} // namespace vellory::app

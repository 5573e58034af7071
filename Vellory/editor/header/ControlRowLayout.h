#pragma once

#include <QFont>
#include <QLayout>
#include <QList>

#include <vector>

namespace vellory::app {

// The section header's row of small controls. Its controls flow from the left in lines that wrap,
// each control whole (never cut), 4 below the row's top; the Edit/Read tabs sit at the right end of
// the first line. The resolved-comments switch sits left of the tabs while the controls fit on one
// line beside it; when they wrap, it is the flow's last control, which leaves the flow the more
// room. Its text sits on the captions' baseline wherever it is.
class ControlRowLayout : public QLayout {
    Q_OBJECT

public:
    static constexpr int controlsTop = 4;
    static constexpr int controlsGap = 18;
    static constexpr int lineGap = 6;
    static constexpr int partGap = 16;

    // The captions' font (the controls' text), for their baseline.
    ControlRowLayout(const QFont& captionFont, QWidget* parent);
    ~ControlRowLayout() override;

    void setSwitch(QWidget* button);
    void setTabs(QWidget* tabs);
    // Takes the flowing controls out (the switch and the tabs stay), deleting their layout items.
    void clearFlow();
    // Whether the switch sits beside the tabs at the width (false: it flows with the controls).
    bool switchBesideTabs(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Placed {
        QLayoutItem* item;
        QRect rect;
    };
    // Where everything goes in a row of the width, from its top left at (0, 0).
    std::vector<Placed> arrange(int width) const;
    static QSize shown(const QLayoutItem* item);
    // The flowing controls side by side.
    int flowLineWidth() const;

    QFont captionFont_;
    QList<QLayoutItem*> flow_;
    QLayoutItem* switch_ = nullptr;
    QLayoutItem* tabs_ = nullptr;
};

} // namespace vellory::app

#pragma once

#include <QFont>
#include <QLayout>
#include <QList>
#include <QSet>

#include <vector>

namespace vellory::app {

// The section header's row of small controls. Its controls flow from the left in lines that wrap,
// each control whole (never cut), 4 below the row's top; the Edit/Read tabs sit at the right end of
// the first line, and a line below the tabs has the row's whole width. The resolved-comments switch
// sits left of the tabs while the controls fit on one line beside it; when they wrap, it is the
// flow's last control, which leaves the flow the more room, unless it would be alone on a line
// there and beside the tabs it takes no more lines. A button among the controls (a menu drawn as
// a caption, the switch) is placed by its text: the text keeps the gap to its neighbours and sits
// on the captions' baseline, and the button's box leaves the lines' heights alone.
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
    // A flowing control that is a button with its text centred in its box.
    void addButton(QWidget* button);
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
    struct Arrangement {
        std::vector<Placed> placed;
        int lines = 0;
        // A control reaches past the line it is on.
        bool overflows = false;
        // The switch flows and has a line to itself.
        bool switchAlone = false;
    };
    // Where everything goes in a row of the width, from its top left at (0, 0).
    std::vector<Placed> arrange(int width) const;
    Arrangement arrange(int width, bool switchBesideTabs) const;
    static QSize shown(const QLayoutItem* item);
    // How far a button's box reaches past its text on either side.
    int textInset(const QLayoutItem* item) const;
    bool isButton(const QLayoutItem* item) const { return item == switch_ || buttons_.contains(item); }
    // The flowing controls side by side.
    int flowLineWidth() const;

    QFont captionFont_;
    QList<QLayoutItem*> flow_;
    QSet<const QLayoutItem*> buttons_;
    QLayoutItem* switch_ = nullptr;
    QLayoutItem* tabs_ = nullptr;
};

} // namespace vellory::app

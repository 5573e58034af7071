#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

#include <optional>
#include <vector>

namespace vellory::app {

// Children side by side in rows that wrap when the next child would overflow the width: the tags
// of cards and boxes. Each child keeps its ideal size (its sizeHint) and sits centred in the
// height of its row; rows are left-aligned, never justified. Nothing is cached: the rows are
// worked out afresh whenever the layout measures or places. The height for a width passes up
// through heightForWidth, so a box of chips grows as its rows do.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    struct Row {
        std::vector<int> indices;
        int width = 0;
        int height = 0;

        friend bool operator==(const Row&, const Row&) = default;
    };

    FlowLayout(int spacing, int lineSpacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    int lineSpacing() const { return lineSpacing_; }

    // The rows of children of those ideal sizes: a child goes onto a new row only when the row
    // holds something already and the child would make it wider than maxWidth; so a child wider
    // than maxWidth sits alone, overflowing.
    static std::vector<Row> rows(const std::vector<QSize>& sizes, int maxWidth, int spacing);
    // The size needed for a proposed width (none: the width is open, so all children share a
    // row). The width is the proposed one when given, else the widest row's.
    QSize sizeThatFits(std::optional<int> width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSize> idealSizes() const;

    QList<QLayoutItem*> items_;
    int spacing_;
    int lineSpacing_;
};

} // namespace vellory::app

/*
 * Checks a layout that sets children side by side and wraps them into rows when the width runs
 * out. One table compares the measured size, the row split and the height for a width, all from
 * the same children. The other tests look at the exact places children get and at how a host
 * widget passes the layout's height on.
 */
#include "widgets/FlowLayout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <optional>
#include <vector>

using vellory::app::FlowLayout;

namespace {

// A child of a fixed ideal size.
class Box : public QWidget {
public:
    Box(QSize size, QWidget* parent)
        : QWidget(parent)
        , size_(size)
    {
    }
    QSize sizeHint() const override { return size_; }

private:
    QSize size_;
};

// Each inner vector of rows holds the indices of one row's children, from the top row down. A
// proposedWidth of nullopt stands for an open width.
struct FlowCase {
    const char* name;
    std::vector<QSize> children;
    int lineSpacing;
    std::optional<int> proposedWidth;
    QSize measured;
    std::vector<std::vector<int>> rows;
};

TEST(FlowLayout, measuresAndWrapsAsTheRowsRequire)
{
    const FlowCase cases[] = {
        {"three of 50 in 156 wrap the third, since 106 + 6 + 50 = 162", {{50, 20}, {50, 20}, {50, 20}}, 6, 156,
            {156, 46}, {{0, 1}, {2}}},
        {"three of 50 in exactly 162 share a row", {{50, 20}, {50, 20}, {50, 20}}, 6, 162, {162, 20},
            {{0, 1, 2}}},
        {"a lone child wider than the row overflows and the proposed width is reported", {{200, 20}}, 6, 100,
            {100, 20}, {{0}}},
        {"heights 20 and 30 make a row of 30", {{40, 20}, {40, 30}}, 6, 200, {200, 30}, {{0, 1}}},
        {"rows of 20 and 24 with line spacing 6 measure 50", {{50, 20}, {50, 24}}, 6, 60, {60, 50}, {{0}, {1}}},
        {"no children measure as the proposed width by 0", {}, 6, 120, {120, 0}, {}},
        {"no children and an open width measure 0 by 0", {}, 6, std::nullopt, {0, 0}, {}},
        {"an open width is one row, the sum of the widths and spacings", {{50, 20}, {70, 22}, {50, 20}}, 6,
            std::nullopt, {182, 22}, {{0, 1, 2}}},
    };
    for (const auto& flow : cases) {
        SCOPED_TRACE(flow.name);
        QWidget host;
        auto* layout = new FlowLayout(6, flow.lineSpacing, &host);
        for (const auto size : flow.children)
            layout->addWidget(new Box(size, &host));
        EXPECT_EQ(layout->sizeThatFits(flow.proposedWidth), flow.measured);
        std::vector<std::vector<int>> rows;
        // The static rows function takes a plain int, so an open width is passed as INT_MAX, which
        // no case fills.
        for (const auto& row : FlowLayout::rows(flow.children, flow.proposedWidth.value_or(INT_MAX), 6))
            rows.push_back(row.indices);
        EXPECT_EQ(rows, flow.rows);
        // An open width has no int to ask heightForWidth about, so those cases skip this check.
        if (flow.proposedWidth) {
            EXPECT_EQ(layout->heightForWidth(*flow.proposedWidth), flow.measured.height());
        }
    }
}

TEST(FlowLayout, placesEachChildAtItsIdealSizeCentredInItsRow)
{
    QWidget host;
    auto* layout = new FlowLayout(6, 4, &host);
    auto* short_ = new Box({40, 20}, &host);
    auto* tall = new Box({40, 30}, &host);
    auto* wrapped = new Box({60, 10}, &host);
    for (auto* child : {short_, tall, wrapped})
        layout->addWidget(child);
    // The first two take 40 + 6 + 40 = 86 of the 100; the third would need 86 + 6 + 60 = 152 and
    // wraps. The first row is 30 high, so the child of 20 sits (30 - 20) / 2 = 5 lower, at 105.
    // The second row starts at 100 + 30 + 4 = 134, with the line spacing of 4.
    layout->setGeometry(QRect(10, 100, 100, 200));
    EXPECT_EQ(short_->geometry(), QRect(10, 105, 40, 20));
    EXPECT_EQ(tall->geometry(), QRect(56, 100, 40, 30));
    EXPECT_EQ(wrapped->geometry(), QRect(10, 134, 60, 10));
}

TEST(FlowLayout, passesItsHeightForAWidthUpToTheWindow)
{
    QWidget host;
    auto* layout = new FlowLayout(6, 6, &host);
    for (int index = 0; index < 3; ++index)
        layout->addWidget(new Box({50, 20}, &host));
    // The host is asked here, not the layout: a widget answers through the layout set on it. At
    // 156 there are two rows, 20 + 6 + 20 = 46.
    EXPECT_TRUE(host.hasHeightForWidth());
    EXPECT_EQ(host.heightForWidth(156), 46);
    EXPECT_EQ(host.heightForWidth(162), 20);
}

} // namespace

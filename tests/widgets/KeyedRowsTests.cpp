/*
 * Checks a helper that keeps a layout's rows in step with a list of ids. The fixture's show passes
 * the wanted ids and a builder, and made records each id the builder was called for. The tests can
 * thus tell a row that was kept and moved from one that was built again, and can see when a focus
 * asked for early is given.
 */
#include "widgets/KeyedRows.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

using namespace vellory::app;

namespace {

class KeyedRowsTest : public ::testing::Test {
protected:
    KeyedRowsTest()
    {
        // The stretch is there before any row, so rows must be put in ahead of it.
        layout->addStretch(1);
    }

    void show(const std::vector<std::string>& ids)
    {
        rows.apply(ids, [this](const std::string& id) {
            made.push_back(id);
            auto* row = new QWidget;
            row->setObjectName(QString::fromStdString(id));
            auto* layout = new QVBoxLayout(row);
            auto* key = new QLineEdit(row);
            key->setObjectName(QStringLiteral("key"));
            layout->addWidget(key);
            return row;
        });
    }

    // The rows' ids in the layout's order (the stretch last).
    std::vector<std::string> shown() const
    {
        // The stretch has no widget and is passed over below.
        std::vector<std::string> ids;
        for (int index = 0; index < layout->count(); ++index)
            if (auto* widget = layout->itemAt(index)->widget())
                ids.push_back(widget->objectName().toStdString());
        return ids;
    }

    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    // Holds the layout made on the line above, so it must stay declared after it.
    KeyedRows rows {*layout};
    std::vector<std::string> made;
};

TEST_F(KeyedRowsTest, keepsEachRowByItsIdThroughAdditionsRemovalsAndMoves)
{
    show({"atr_a", "atr_b", "atr_c"});
    auto* kept = rows.row("atr_a");
    show({"atr_c", "atr_a"});
    EXPECT_EQ(shown(), (std::vector<std::string> {"atr_c", "atr_a"}));
    EXPECT_EQ(rows.row("atr_a"), kept);
    EXPECT_EQ(rows.row("atr_b"), nullptr);
    show({"atr_c", "atr_d", "atr_a"});
    EXPECT_EQ(shown(), (std::vector<std::string> {"atr_c", "atr_d", "atr_a"}));
    // One entry for each id: the second call built nothing, and the third built just atr_d.
    EXPECT_EQ(made, (std::vector<std::string> {"atr_a", "atr_b", "atr_c", "atr_d"}));
    EXPECT_EQ(layout->itemAt(layout->count() - 1)->spacerItem() != nullptr, true);
}

TEST_F(KeyedRowsTest, aPendingFocusIsGivenOnceItsRowIsThere)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    show({"atr_a"});
    // The target is a row's id, a dot and the object name of a widget in that row. No atr_n row
    // exists yet, so the focus has to wait.
    rows.setPendingFocus("atr_n.key");
    EXPECT_TRUE(rows.pendingFocus());
    show({"atr_a", "atr_n"});
    EXPECT_FALSE(rows.pendingFocus());
    EXPECT_TRUE(rows.row("atr_n")->findChild<QLineEdit*>(QStringLiteral("key"))->hasFocus());
}

} // namespace

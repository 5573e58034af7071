/*
 * Checks a size menu with two side fields, as a view that reports choices and shows whatever trim
 * it is given. A choice or a typed side leaves the picker as a written trim, and the test's
 * binding hands it back through setTrim, which updates the menu and the fields. Setting a trim
 * from outside must never come back as a write, or such a binding would loop.
 */
#include "book/MillimetreField.h"
#include "book/TrimPicker.h"
#include "overview/PagesTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

using namespace vellory;
using namespace vellory::app;

namespace {

// A picker whose writes go back into it, as a binding's would; every write is kept.
struct BoundPicker {
    BoundPicker(const TrimSize& trim)
    {
        // Set before the connection is made, so the starting trim could not be counted as a write.
        picker.setTrim(trim);
        QObject::connect(&picker, &TrimPicker::trimWritten, [this](const TrimSize& written) {
            writes.push_back(written);
            picker.setTrim(written);
        });
    }
    // Emits the signal that a user's choice would, without moving the menu's own index. Any later
    // change of the index therefore comes from the trim handed back.
    void choose(int index) { Q_EMIT picker.menu()->activated(index); }

    TrimPicker picker;
    std::vector<TrimSize> writes;
};

// The index counts the empty entry between the named sizes and "Custom": three sizes at 0 to 2,
// the empty one at 3.
constexpr int customItem = 4;

TEST(TrimPicker, listsTheNamedSizesWithTheirDimensionsInTheAuthorsLocale)
{
    {
        const pagestest::ScopedDefaultLocale locale;
        TrimPicker picker;
        const QStringList expected {QStringLiteral("A4  210 × 297 mm"), QStringLiteral("US Letter  215.9 × 279.4 mm"),
            QStringLiteral("A5  148 × 210 mm"), QString(), QStringLiteral("Custom")};
        QStringList items;
        for (int index = 0; index < picker.menu()->count(); ++index)
            items << picker.menu()->itemText(index);
        EXPECT_EQ(items, expected);
        EXPECT_EQ(picker.menu()->accessibleName(), QStringLiteral("Trim size"));
    }
    const pagestest::ScopedDefaultLocale german("de_DE");
    TrimPicker picker;
    EXPECT_EQ(picker.menu()->itemText(1), QStringLiteral("US Letter  215,9 × 279,4 mm"));
}

TEST(TrimPicker, customStartsFromTheCurrentSizeAndNamedSizesDropCustomSides)
{
    const pagestest::ScopedDefaultLocale locale;
    BoundPicker bound(TrimSize::letter);
    // The picker is never shown, so isVisible would be false for both states; isHidden tells
    // whether the field itself was hidden.
    EXPECT_TRUE(bound.picker.widthField()->isHidden());
    bound.choose(customItem);
    ASSERT_EQ(bound.writes.size(), 1u);
    EXPECT_EQ(bound.writes.back(), TrimSize::custom(215.9, 279.4));
    EXPECT_FALSE(bound.picker.widthField()->isHidden());
    EXPECT_EQ(bound.picker.widthField()->text(), QStringLiteral("215.9"));
    EXPECT_EQ(bound.picker.heightField()->text(), QStringLiteral("279.4"));
    bound.choose(0);
    EXPECT_EQ(bound.writes.back(), TrimSize::a4);
    EXPECT_TRUE(bound.picker.widthField()->isHidden());
    bound.choose(customItem);
    // The custom sides come from A4, the size just chosen, and not from the 215.9 × 279.4 written
    // earlier.
    EXPECT_EQ(bound.writes.back(), TrimSize::custom(210, 297));
    EXPECT_EQ(bound.picker.menu()->currentIndex(), customItem);
    // "Custom" again keeps the custom sides.
    bound.choose(customItem);
    EXPECT_EQ(bound.writes.back(), TrimSize::custom(210, 297));
}

TEST(TrimPicker, eachSideFieldWritesACustomSizeWithTheOtherSideKept)
{
    const pagestest::ScopedDefaultLocale locale;
    BoundPicker bound(TrimSize::custom(148, 210));
    auto* width = bound.picker.widthField();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("600"));
    QTest::keyClick(width, Qt::Key_Return);
    // The typed 600 is clamped to 500 by the field before the picker builds the size; the height
    // stays 210.
    EXPECT_EQ(bound.writes.back(), TrimSize::custom(500, 210));
    auto* height = bound.picker.heightField();
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("10"));
    QTest::keyClick(height, Qt::Key_Return);
    // Keeps the 500 from the write before, which reached the picker only by way of the binding.
    // The typed 10 is raised to 50.
    EXPECT_EQ(bound.writes.back(), TrimSize::custom(500, 50));
    EXPECT_EQ(bound.writes.size(), 2u);
}

TEST(TrimPicker, showsTheBindingWithoutWriting)
{
    // Only indexes and the lack of writes are checked, so no locale is fixed here.
    BoundPicker bound(TrimSize::a4);
    bound.picker.setTrim(TrimSize::a5);
    EXPECT_EQ(bound.picker.menu()->currentIndex(), 2);
    bound.picker.setTrim(TrimSize::custom(100, 120));
    EXPECT_EQ(bound.picker.menu()->currentIndex(), customItem);
    EXPECT_TRUE(bound.writes.empty());
}

} // namespace

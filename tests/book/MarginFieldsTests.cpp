/*
 * Checks the margin fields on their own: when they open linked, what each edit writes, and how
 * labels and values follow the book. BoundMargins plays the owner, passing every written value
 * straight back in and keeping it, so a test can see both the margins and how many writes an
 * action took. Text is typed with key presses and committed with Return.
 */
#include "book/MarginFields.h"
#include "book/MillimetreField.h"
#include "overview/PagesTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace vellory;
using namespace vellory::app;

namespace {

// Fields whose writes go back into them, as a binding's would; every write is kept.
struct BoundMargins {
    // The first margins are set before the connection is made, so the list of writes starts with
    // what the test itself causes.
    BoundMargins(const Margins& margins, bool facing)
        : facing(facing)
    {
        fields.setMargins(margins, facing);
        QObject::connect(&fields, &MarginFields::marginsWritten, [this](const Margins& written) {
            writes.push_back(written);
            this->fields.setMargins(written, this->facing);
        });
    }

    // Asks isHidden because the widgets are never put on screen, where isVisible would be false
    // for every one of them.
    bool fourShown() const
    {
        for (int index = 0; index < 4; ++index)
            if (fields.field(index)->isHidden())
                return false;
        return fields.linkedField()->isHidden();
    }

    bool facing;
    MarginFields fields;
    std::vector<Margins> writes;
};

// Selecting first makes the typed text replace the old value; without it the digits would join
// those already there.
void commitTyped(MillimetreField* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(MarginFields, openLinkedExactlyWhenAllFourAreEqual)
{
    const pagestest::ScopedDefaultLocale locale;
    BoundMargins equal({20, 20, 20, 20}, true);
    EXPECT_TRUE(equal.fields.isLinked());
    EXPECT_FALSE(equal.fields.linkedField()->isHidden());
    EXPECT_EQ(equal.fields.linkedField()->text(), QStringLiteral("20"));
    EXPECT_EQ(equal.fields.linkButton()->toolTip(), QStringLiteral("Set each margin on its own."));
    const auto labels = equal.fields.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](QLabel* label) {
        return label->text() == QStringLiteral("mm all round") && !label->isHidden();
    }));

    // One margin out of four is enough to open unlinked.
    BoundMargins uneven({20, 20, 20, 25}, true);
    EXPECT_FALSE(uneven.fields.isLinked());
    EXPECT_TRUE(uneven.fourShown());
    EXPECT_EQ(uneven.fields.linkButton()->toolTip(), QStringLiteral("Make all four margins the same as the top one."));
}

TEST(MarginFields, linkedFieldSetsAllFourInOneWrite)
{
    const pagestest::ScopedDefaultLocale locale;
    BoundMargins bound({20, 20, 20, 20}, true);
    // 70 is brought down to the upper limit of 60, and the four margins arrive together in one
    // write instead of four.
    commitTyped(bound.fields.linkedField(), QStringLiteral("70"));
    ASSERT_EQ(bound.writes.size(), 1u);
    EXPECT_EQ(bound.writes.back(), (Margins {60, 60, 60, 60}));
}

TEST(MarginFields, linkingWritesTheTopMarginToAllFourInOneWrite)
{
    const pagestest::ScopedDefaultLocale locale;
    // The top margin differs from the other three, so 18 in all four places can come from nowhere
    // else.
    BoundMargins bound({18, 25, 25, 25}, true);
    bound.fields.linkButton()->click();
    ASSERT_EQ(bound.writes.size(), 1u);
    EXPECT_EQ(bound.writes.back(), (Margins {18, 18, 18, 18}));
    EXPECT_TRUE(bound.fields.isLinked());
    EXPECT_FALSE(bound.fields.linkedField()->isHidden());
    EXPECT_EQ(bound.fields.linkedField()->text(), QStringLiteral("18"));
}

TEST(MarginFields, unlinkingWritesNothingAndTheChoiceHoldsWhateverTheMarginsBecome)
{
    const pagestest::ScopedDefaultLocale locale;
    BoundMargins bound({20, 20, 20, 20}, true);
    // Unlinking changes what is shown, not the margins, so there is nothing to write.
    bound.fields.linkButton()->click();
    EXPECT_TRUE(bound.writes.empty());
    EXPECT_TRUE(bound.fourShown());
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(bound.fields.field(index)->text(), QStringLiteral("20"));
    // Four equal margins written afterwards do not link them again.
    commitTyped(bound.fields.field(0), QStringLiteral("22"));
    // After 22 the top is back at 20 and all four are equal again, which would open linked in a
    // new set of fields. Here the author's choice to unlink holds.
    commitTyped(bound.fields.field(0), QStringLiteral("20"));
    EXPECT_FALSE(bound.fields.isLinked());
    EXPECT_EQ(bound.writes.back(), (Margins {20, 20, 20, 20}));
}

TEST(MarginFields, eachFieldWritesItsOwnMarginUnderTheLabelsOfTheBook)
{
    const pagestest::ScopedDefaultLocale locale;
    // Four different values, in the order top, bottom, left, right, so a write to the wrong margin
    // would show.
    BoundMargins single({20, 21, 22, 23}, false);
    QStringList labels;
    for (int index = 0; index < 4; ++index)
        labels << single.fields.fieldLabel(index)->text();
    EXPECT_EQ(labels, (QStringList {"Top", "Bottom", "Left", "Right"}));
    commitTyped(single.fields.field(2), QStringLiteral("30"));
    EXPECT_EQ(single.writes.back(), (Margins {20, 21, 30, 23}));
    // 4 is raised to the lower limit of 5, and the 30 written before it is still there.
    commitTyped(single.fields.field(3), QStringLiteral("4"));
    EXPECT_EQ(single.writes.back(), (Margins {20, 21, 30, 5}));

    BoundMargins facing({20, 21, 22, 23}, true);
    EXPECT_EQ(facing.fields.fieldLabel(2)->text(), QStringLiteral("Inside"));
    EXPECT_EQ(facing.fields.fieldLabel(3)->text(), QStringLiteral("Outside"));
}

} // namespace

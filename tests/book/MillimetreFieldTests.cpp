/*
 * Drives a number field through simulated key strokes and compares three things: the value it
 * reports, the text it shows and the value it holds. In most tests a value is set first, then text
 * is typed over it, and a signal spy shows whether anything was written. Showing and writing are
 * separate paths: a value set from code is shown as given, while a typed one is clamped to the
 * field's range before it is reported. The expected texts depend on the default locale, so each
 * test fixes that before it makes a field.
 */
#include "book/MillimetreField.h"
#include "model/records/PageSetupRules.h"
#include "overview/PagesTestSupport.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace vellory;
using namespace vellory::app;

namespace {

// Replaces the field's text as the author would and presses Return; what the field wrote.
std::optional<double> commitTyped(MillimetreField& field, const QString& text)
{
    // The spy is made after the caller's setValue, so it records only what the typing causes.
    QSignalSpy written(&field, &MillimetreField::valueWritten);
    field.selectAll();
    // Typing an empty string sends no keys and would leave the old text in place, so the selection
    // is deleted instead.
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Backspace);
    else
        QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
    // One commit may report at most once, even when the value is clamped and the text rewritten.
    EXPECT_LE(written.size(), 1);
    if (written.isEmpty())
        return std::nullopt;
    return written.front().front().toDouble();
}

struct Typed {
    const char* name;
    ClosedRange<double> range;
    const char* text;
    // Empty means that no signal may come at all, which differs from writing the old value again.
    std::optional<double> written;
};

TEST(MillimetreField, clampsWhatItWritesAndWritesNothingForWhatIsNoNumber)
{
    const pagestest::ScopedDefaultLocale locale;
    const auto margin = PageSetupBounds::margin;
    const auto side = PageSetupBounds::trimSide;
    const Typed cases[] = {
        {"a margin above the range", margin, "70", 60},
        {"a margin below the range", margin, "4", 5},
        {"a margin at the lower bound", margin, "5", 5},
        {"a margin inside the range", margin, "12.5", 12.5},
        {"a trim side above the range", side, "600", 500},
        {"a trim side below the range", side, "10", 50},
        {"letters", margin, "abc", std::nullopt},
        {"nothing", margin, "", std::nullopt},
        {"not a number", margin, "nan", std::nullopt},
        {"infinity", margin, "inf", std::nullopt},
        {"negative infinity", margin, "-inf", std::nullopt},
    };
    for (const auto& typed : cases) {
        SCOPED_TRACE(typed.name);
        MillimetreField field(typed.range);
        // The value to fall back on. For a trim side, 25 lies below the lower bound of 50, which
        // also shows that setValue does not clamp.
        field.setValue(25);
        EXPECT_EQ(commitTyped(field, QString::fromLatin1(typed.text)), typed.written);
        // What is shown afterwards is the value: the one written, or the one before.
        EXPECT_EQ(field.text(), typed.written ? QLocale().toString(*typed.written) : QStringLiteral("25"));
    }
}

TEST(MillimetreField, showsAndReadsNumbersInTheAuthorsLocale)
{
    {
        const pagestest::ScopedDefaultLocale locale;
        MillimetreField field(PageSetupBounds::trimSide);
        // At most two decimals are shown and trailing zeros are dropped: 0.125 becomes 0.13, and
        // 25.0 becomes 25.
        for (const auto& [value, shown] : {std::pair {25.0, "25"}, {0.1, "0.1"}, {215.9, "215.9"}, {0.125, "0.13"}}) {
            field.setValue(value);
            EXPECT_EQ(field.text(), QString::fromLatin1(shown));
        }
        // Shown unclamped, as it came.
        field.setValue(1200);
        EXPECT_EQ(field.text(), QStringLiteral("1200"));
        EXPECT_EQ(field.placeholderText(), QStringLiteral("mm"));
        EXPECT_EQ(field.width(), 58);
    }
    const pagestest::ScopedDefaultLocale german("de_DE");
    MillimetreField field(PageSetupBounds::paperThickness);
    field.setValue(0.1);
    EXPECT_EQ(field.text(), QStringLiteral("0,1"));
    // Starts from a different value, so that typing 0,1 is a real change and has to be written.
    field.setValue(0.2);
    EXPECT_EQ(commitTyped(field, QStringLiteral("0,1")), 0.1);
}

TEST(MillimetreField, leavingTheFieldWithoutAnEditWritesNothing)
{
    const pagestest::ScopedDefaultLocale locale;
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* field = new MillimetreField(PageSetupBounds::paperThickness);
    auto* other = new MillimetreField(PageSetupBounds::paperThickness);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Focus moves only within an active window, so the test cannot go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // This value is shown rounded. If leaving the field committed its text, 0.125 would turn into
    // 0.13 without anyone having edited it.
    field->setValue(0.125);
    QSignalSpy written(field, &MillimetreField::valueWritten);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(field->value(), 0.125);
    EXPECT_EQ(field->text(), QStringLiteral("0.13"));
}

TEST(MillimetreField, aValueFromElsewhereReplacesTheTextButTheSameValueLeavesAnEditAlone)
{
    const pagestest::ScopedDefaultLocale locale;
    MillimetreField field(PageSetupBounds::margin);
    field.setValue(20);
    field.selectAll();
    // Typed but not committed: the field still holds 20 while its text says 3, which is below the
    // margin's lower bound.
    QTest::keyClicks(&field, QStringLiteral("3"));
    // No undo of its own: Ctrl+Z belongs to the window.
    EXPECT_FALSE(field.isUndoAvailable());
    field.setValue(20);
    EXPECT_EQ(field.text(), QStringLiteral("3"));
    field.setValue(22);
    EXPECT_EQ(field.text(), QStringLiteral("22"));
}

} // namespace

/*
 * Drives a title that swaps between a label and an in-place text field, using simulated clicks,
 * key presses and focus changes. The fixture opens a window and clicks the label, so each test
 * starts with the field open on "Far Shore". The tests then leave, reopen or submit the editing,
 * or set the text from outside, and watch the title's signals, text and caret.
 */
#include "widgets/EditableTitle.h"
#include "widgets/GrowingTextEdit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace vellory::app;

namespace {

// A title in a window beside another field, clicked open.
class EditableTitleTest : public ::testing::Test {
protected:
    EditableTitleTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(title);
        layout->addWidget(other);
        title->setText(QStringLiteral("Far Shore"));
        window.resize(500, 200);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(title->label()->toolTip(), QStringLiteral("Click to rename"));
        QTest::mouseClick(title->label(), Qt::LeftButton);
        // Lets queued events run, since the tests look at the field straight after the click.
        QCoreApplication::processEvents();
    }

    QWidget window;
    // Both widgets get the window as parent through the layout, and the window deletes them.
    EditableTitle* title = new EditableTitle(QStringLiteral("Untitled chapter"), 32);
    QLineEdit* other = new QLineEdit;
};

TEST_F(EditableTitleTest, escapeAndLeavingEndTheEditingWithoutAWrite)
{
    QSignalSpy committed(title, &EditableTitle::committed);
    QSignalSpy submitted(title, &EditableTitle::submitted);
    ASSERT_TRUE(title->isEditing());
    EXPECT_EQ(title->field()->text(), QStringLiteral("Far Shore"));
    QTest::keyClick(title->field(), Qt::Key_Escape);
    EXPECT_FALSE(title->isEditing());
    QTest::mouseClick(title->label(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(title->isEditing());
    // The focus moves by code and without a click, so the loss of focus alone must end the
    // editing.
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(title->isEditing());
    EXPECT_TRUE(committed.isEmpty());
    EXPECT_TRUE(submitted.isEmpty());
}

TEST_F(EditableTitleTest, aTitleFromElsewhereWhileEditingKeepsTheCaret)
{
    auto cursor = title->field()->textCursor();
    // Position 3 lies just after "Far", a place that both the old and the new text have.
    cursor.setPosition(3);
    title->field()->setTextCursor(cursor);
    title->setText(QStringLiteral("Far Shores"));
    EXPECT_EQ(title->field()->text(), QStringLiteral("Far Shores"));
    EXPECT_EQ(title->field()->textCursor().position(), 3);
    EXPECT_TRUE(title->field()->hasFocus());
    QSignalSpy submitted(title, &EditableTitle::submitted);
    QTest::keyClick(title->field(), Qt::Key_Return);
    EXPECT_EQ(submitted.size(), 1);
    EXPECT_EQ(title->label()->text(), QStringLiteral("Far Shores"));
    // An empty title shows the placeholder in the muted colour.
    title->setText(QString());
    EXPECT_EQ(title->label()->text(), QStringLiteral("Untitled chapter"));
}

} // namespace

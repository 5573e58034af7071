/*
 * Checks how typing in a bound field becomes stored text and undo steps. Typed text goes from the
 * field through typeInto to the store, and the store's notices bring it back to the box through
 * syncText, so undo and redo reach the box by the same way. The tests tell how many steps a piece
 * of typing made by undoing until the earlier text returns. A caret jump or a named change in
 * between must split the steps, while the caret and the focus survive each notice.
 */
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "editor/kit/Typing.h"
#include "overview/TypedText.h"
#include "store/ProjectOperations.h"
#include "widgets/BoxEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace editortest;

namespace {

// A box bound to the project's synopsis in a window whose Edit actions undo and redo through the
// store; the box shows the synopsis from the store's notices, as a page does.
class BoxTypingTest : public EditorTest {
protected:
    BoxTypingTest()
    {
        auto* layout = new QVBoxLayout(&window);
        // The layout makes the window the box's parent, so the window deletes it.
        layout->addWidget(box);
        typeInto(*box, store(), {TypedField::Name::projectSynopsis, projectID});
        notices = store().subscribe([this](const StoreChange&) {
            if (auto current = project())
                box->syncText(QString::fromStdString(current->synopsis));
        });
        auto* undoAction = new QAction(&window);
        undoAction->setShortcut(QKeySequence::Undo);
        QObject::connect(undoAction, &QAction::triggered, [this] { undo->undo(); });
        auto* redoAction = new QAction(&window);
        redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QObject::connect(redoAction, &QAction::triggered, [this] { undo->redo(); });
        window.addActions({undoAction, redoAction});
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        // Shortcuts fire only in an active window, so the undo and redo keys depend on this wait.
        // A fatal assertion cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::MouseFocusReason);
        settle();
    }

    void type(const QString& text)
    {
        typeText(box, text, [this] { act([] {}); });
    }
    // Ctrl+Z and Ctrl+Shift+Z in the box.
    void pressUndo()
    {
        act([this] { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); });
    }
    void pressRedo()
    {
        act([this] { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); });
    }
    // Reads the store, not the box; tests that compare both prove that the two agree.
    std::string synopsis() const { return project()->synopsis; }

    const std::string projectID = "prj_aaaaaaaa";
    // Initialisers run in declaration order, before the constructor body: the id has to come
    // first, and the project is open by the time the box is bound to it.
    AppModel& opened = open(makeProject(projectID, {makeChapter("sec_aaaaaaaa", "One", {})}));
    QWidget window;
    BoxEditor* box = new BoxEditor(QStringLiteral("Synopsis"));
    // Declared last so that it is destroyed first, before the window takes the box with it.
    Subscription notices;
};

TEST_F(BoxTypingTest, twentyTypedCharactersAreOneTypingStep)
{
    type(QStringLiteral("A ferry leaves at 9."));
    EXPECT_EQ(synopsis(), "A ferry leaves at 9.");
    EXPECT_EQ(undo->undoActionName(), "Typing");
    act([this] { undo->undo(); });
    EXPECT_EQ(synopsis(), "");
    // One undo emptied the synopsis and nothing is left to undo, so all twenty characters were a
    // single step.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(box->text(), QString());
}

TEST_F(BoxTypingTest, undoAndRedoAcrossANamedStepLoseNoLetter)
{
    // Puts a named step beneath the typing. The first undo may take only "Night", the second only
    // the title, and redo must return them in the opposite order.
    act([this] { store().library().update(projectID, {.title = std::string("Ebb Tide")}, true); });
    type(QStringLiteral("Night"));
    EXPECT_EQ(undo->undoActionName(), "Typing");
    pressUndo();
    EXPECT_EQ(synopsis(), "");
    EXPECT_EQ(project()->title, "Ebb Tide");
    // The box's own text history could not change a title, so this press shows that the key
    // reaches the store's undo even with the box focused.
    pressUndo();
    EXPECT_EQ(project()->title, "Harbour Lights");
    pressRedo();
    EXPECT_EQ(project()->title, "Ebb Tide");
    EXPECT_EQ(synopsis(), "");
    pressRedo();
    EXPECT_EQ(synopsis(), "Night");
    EXPECT_EQ(box->text(), QStringLiteral("Night"));
}

TEST_F(BoxTypingTest, theSameFieldKeepsFocusAndCaretThroughTheNotices)
{
    type(QStringLiteral("Harbour"));
    auto cursor = box->textCursor();
    cursor.setPosition(3);
    box->setTextCursor(cursor);
    // With the caret at 3, "Harbour" becomes "Har-bour" and the caret moves to 4. That position
    // must hold after the store's notice puts the text back into the box.
    type(QStringLiteral("-"));
    EXPECT_EQ(synopsis(), "Har-bour");
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->textCursor().position(), 4);
    // A change from elsewhere (an MCP client) while the field has the focus: the field takes the
    // text and keeps its caret.
    act([this] { store().library().update(projectID, {.synopsis = std::string("Harbour lights")}, true); });
    EXPECT_EQ(box->text(), QStringLiteral("Harbour lights"));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->textCursor().position(), 4);
    // The caret jump ended the first burst: two typing steps and the edit.
    EXPECT_EQ(undo->undoActionName(), "Edit Project");
    act([this] { undo->undo(); });
    EXPECT_EQ(synopsis(), "Har-bour");
    act([this] { undo->undo(); });
    EXPECT_EQ(synopsis(), "Harbour");
}

} // namespace

namespace {

TEST_F(BoxTypingTest, aLineFieldTypesInBurstsThatACaretJumpEnds)
{
    auto* line = new QLineEdit;
    window.layout()->addWidget(line);
    // A line field is bound in the same way as the box, here to the author.
    typeInto(*line, store(), {TypedField::Name::projectAuthor, projectID});
    line->setFocus(Qt::MouseFocusReason);
    settle();
    typeText(line, QStringLiteral("Ines"), [this] { act([] {}); });
    EXPECT_EQ(project()->author, "Ines");
    // The line must keep no undo history of its own, or it could compete with the store's for the
    // same key.
    EXPECT_FALSE(line->isUndoAvailable());
    // Ends the first burst, so "Dr " becomes a second step and the first undo returns to "Ines"
    // instead of an empty author.
    act([&] { line->setCursorPosition(0); });
    typeText(line, QStringLiteral("Dr "), [this] { act([] {}); });
    EXPECT_EQ(project()->author, "Dr Ines");
    // The fixture's notice handler refreshes only the box, so these checks read the stored author
    // and not the line's text.
    act([this] { undo->undo(); });
    EXPECT_EQ(project()->author, "Ines");
    act([this] { undo->undo(); });
    EXPECT_EQ(project()->author, "");
    EXPECT_FALSE(undo->canUndo());
}

} // namespace

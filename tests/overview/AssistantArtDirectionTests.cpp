// The overview's art-direction box: the pictures switch and its text, the shape and base-style
// pickers, and the notes, each written through the store.

#include "editor/kit/AssistantScreens.h"
#include "editor/kit/Projects.h"
#include "editor/kit/Typing.h"
#include "overview/project/ArtDirectionBox.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/BoxEditor.h"
#include "widgets/CapsLabel.h"
#include "widgets/SegmentedTabs.h"
#include "widgets/Toggle.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace editortest;

namespace {


// Fixture that shows one ArtDirectionBox for an open project. Members are destroyed in reverse
// order, so the subscription goes before the box its callback uses; keep them declared in this
// order.
class ArtDirectionTest : public EditorTest {
protected:
    // Call this once before touching the box. The default single chapter is enough for tests that
    // only care about the art direction; pass sections when the book's content matters.
    void openBox(ArtDirection direction, std::vector<Section> sections = {makeChapter("sec_aaaaaaaa", "One", {})})
    {
        auto made = makeProject(projectID, std::move(sections));
        made.artDirection = std::move(direction);
        open(made);
        box = std::make_unique<ArtDirectionBox>(*model, *project());
        // The box was built from one state of the project, so after each store notice it is handed
        // the current one. When the project has been deleted there is nothing to hand over, and
        // the box keeps its last state.
        notices = store().subscribe([this](const StoreChange&) {
            if (auto current = project())
                box->setProject(*current);
        });
        // isVisible() is true only once the widget is really shown, so the visibility checks in
        // the tests depend on this step.
        box->resize(700, 300);
        box->show();
        settle();
    }

    // Chooses a row as a user would. setCurrentIndex alone does not emit activated, which Qt keeps
    // for user choices, so the signal is sent by hand. A text that is not in the list gives index
    // -1 and ends this helper, but not the test that called it.
    void pick(QComboBox& picker, const QString& text)
    {
        const int index = picker.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        act([&] {
            picker.setCurrentIndex(index);
            Q_EMIT picker.activated(index);
        });
        settle();
    }

    // Lists the rows in order with a tick after the current one, so a single comparison covers the
    // offered styles, their order and the selection.
    QStringList styleChoices() const
    {
        QStringList choices;
        for (int index = 0; index < box->stylePicker()->count(); ++index)
            choices << box->stylePicker()->itemText(index)
                    + (index == box->stylePicker()->currentIndex() ? QStringLiteral(" ✓") : QString());
        return choices;
    }

    std::unique_ptr<ArtDirectionBox> box;
    Subscription notices;
};

TEST_F(ArtDirectionTest, turningPicturesOffHidesTheControlsAndUndoBringsThemBack)
{
    // The pictures value is left unset here; the notes alone make the switch read as on.
    openBox(ArtDirection {.notes = "Ink and wash."});
    EXPECT_TRUE(box->picturesSwitch()->isChecked()) << "unset, and notes make it on";
    EXPECT_EQ(box->caption()->text(), "ART DIRECTION · THE LOOK OF EVERY PICTURE");
    EXPECT_TRUE(box->pictureControls()->isVisible());
    EXPECT_FALSE(box->offText()->isVisible());
    EXPECT_EQ(box->notesEditor()->toPlainText(), "Ink and wash.");

    act([&] { box->picturesSwitch()->click(); });
    settle();
    EXPECT_EQ(project()->artDirection.pictures, false);
    EXPECT_EQ(undo->undoActionName(), "Turn Off Pictures");
    EXPECT_EQ(box->caption()->text(), "ART DIRECTION");
    EXPECT_FALSE(box->pictureControls()->isVisible());
    EXPECT_EQ(box->offText()->text(), "This book has no pictures. Models working on it through MCP are told none are wanted.");
    EXPECT_EQ(box->picturesSwitch()->toolTip(), "Turn on to give this book pictures, drawn from illustration briefs.");
    EXPECT_EQ(project()->artDirection.notes, "Ink and wash.") << "the notes stay";

    act([&] { undo->undo(); });
    settle();
    // Undo has to bring back the unset value, not true, although the switch looks the same for
    // both.
    EXPECT_EQ(project()->artDirection.pictures, std::nullopt);
    EXPECT_TRUE(box->pictureControls()->isVisible());

    // From unset, the first click stores false and the second stores true. The switch ends where
    // it began, but the project now holds an explicit choice.
    act([&] { box->picturesSwitch()->click(); });
    act([&] { box->picturesSwitch()->click(); });
    settle();
    EXPECT_EQ(project()->artDirection.pictures, true) << "the switch always stores its value";
    EXPECT_EQ(undo->undoActionName(), "Turn On Pictures");
}

TEST_F(ArtDirectionTest, thePicturesOffTextNamesIllustrationsAnywhereInTheBook)
{
    auto chapter = makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "Words.")});
    // The only illustration sits in a scene inside the chapter, so a search through the top-level
    // sections alone would miss it.
    auto scene = makeChapter("sec_bbbbbbbb", "Inner", {makeBlock("blk_bbbbbbbb", "A gull", BlockKind::illustration)});
    scene.kind = SectionKind::scene;
    chapter.children = {scene};
    openBox(ArtDirection {.pictures = false}, {chapter});
    EXPECT_EQ(box->offText()->text(),
        "This book has no pictures. Models working on it through MCP are told none are wanted. Illustration "
        "blocks "
        "already in it stay where they are.");
}

TEST_F(ArtDirectionTest, theStylePickerKeepsADroppedStyleAndNoneStoresNoStyle)
{
    useFakeAssistant();
    auto catalog = screensCatalog();
    // A catalog without picture styles leaves nothing to choose, so the style picker is hidden
    // while the shape picker stays.
    catalog.pictures.reset();
    openBox(ArtDirection {.pictures = true});
    model->assistant().storeCatalog(catalog);
    settle();
    EXPECT_FALSE(box->stylePicker()->isVisibleTo(box.get())) << "no styles offered, none stored";
    EXPECT_TRUE(box->shapePicker()->isVisible());

    catalog.pictures = AssistantCatalog::Pictures {.styles = {{"water", "Watercolour & ink"}, {"line", "Line"}}};
    model->assistant().storeCatalog(catalog);
    // The stored style matches neither offered id, "water" or "line". The picker must add a row
    // for it, or the project's own choice could not be shown.
    act([&] { store().library().updateArtDirection(projectID, {.style = std::string("etching")}); });
    settle();
    EXPECT_TRUE(box->stylePicker()->isVisibleTo(box.get()));
    EXPECT_EQ(styleChoices(), (QStringList {"None", "Watercolour & ink", "Line", "etching (not offered now) ✓"}));

    pick(*box->stylePicker(), "Line");
    EXPECT_EQ(project()->artDirection.style, "line");
    // "None" is a row for having no style, so it clears the value instead of storing a text. The
    // row for "etching" is gone by now, since it was listed only while it was stored.
    pick(*box->stylePicker(), "None");
    EXPECT_EQ(project()->artDirection.style, std::nullopt);
    EXPECT_EQ(undo->undoActionName(), "Edit Art Direction");
    EXPECT_EQ(styleChoices(), (QStringList {"None ✓", "Watercolour & ink", "Line"}));

    act([&] { box->shapePicker()->tab(2)->click(); });
    settle();
    EXPECT_EQ(project()->artDirection.shape, PictureShape::square);
    EXPECT_EQ(undo->undoActionName(), "Edit Art Direction");
}

TEST_F(ArtDirectionTest, aProjectThatHasGoneReportsTheFailedChange)
{
    openBox(ArtDirection {.pictures = true});
    // A copy is needed because the project is about to leave the store. Handing it back to the box
    // gives the click below a target that no longer exists.
    auto stale = *project();
    act([&] { model->deleteProject(projectID); });
    box->setProject(stale);
    act([&] { box->shapePicker()->tab(1)->click(); });
    settle();
    ASSERT_TRUE(model->actionError().has_value());
    // The click moved the picker to tab 1, but the write failed, so it must return to the shape in
    // the stale copy.
    EXPECT_EQ(box->shapePicker()->selection(), 0) << "the picker shows what the project held";
}

TEST_F(ArtDirectionTest, notesAreWrittenAsTheyAreTyped)
{
    openBox(ArtDirection {.pictures = true});
    box->notesEditor()->setFocus(Qt::MouseFocusReason);
    typeText(box->notesEditor(), QStringLiteral("Soft pencil"), [this] { act([] {}); });
    settle();
    // The focus never left the editor, so the text was stored by typing alone. The step is called
    // "Typing", unlike the pickers' "Edit Art Direction".
    EXPECT_EQ(project()->artDirection.notes, "Soft pencil");
    EXPECT_EQ(undo->undoActionName(), "Typing");
}

} // namespace

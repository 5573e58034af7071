// The controls under an illustration's brief: the assistant's picture button and the picture's
// shape menu.

#include "editor/kit/KeyTest.h"
#include "editor/kit/PictureFiles.h"
#include "editor/kit/Projects.h"
#include "editor/pictures/GeneratePictureButton.h"
#include "editor/pictures/IllustrationBlock.h"
#include "editor/pictures/PictureShapeMenu.h"
#include "store/BlockOperations.h"
#include "store/PictureOperations.h"
#include "store/ProjectOperations.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace editortest;

namespace {

using K = BlockKind;
using Answer = vellory::testing::FakeAssistantService::Answer;

// openIllustration puts a single block on the page under this id, and the tests name the block,
// its row and its drawing run by it.
constexpr const char* briefID = "blk_bbbbbbbb";

// Opens a project whose one section holds one illustration and works its controls as a user would.
// Changes go through act and are followed by settle before the widgets are read again, apart from
// the confirmation box, which is looked up straight after the click.
class PictureControlsTest : public KeyTest {
protected:
    // The defaults stand for a project with nothing set in its art direction and a block without a
    // picture, so a test passes only what it is about.
    void openIllustration(std::string brief, ArtDirection direction = {}, std::optional<std::string> image = {})
    {
        auto project = makeProject(projectID,
            {makeChapter(sectionID, "One",
                {Block {.id = briefID, .kind = K::illustration, .text = std::move(brief), .image = std::move(image)}})});
        // Set before the project is opened, so the controls are built with this art direction and
        // need no later update.
        project.artDirection = direction;
        open(project);
        showPage(sectionID);
    }

    // The row and its controls are looked up anew on each call, so no pointer is kept across a
    // change to the page. Nothing is checked for null on the way: openIllustration has to come
    // first.
    IllustrationBlock& box() const { return *page->row(briefID)->illustration(); }
    GeneratePictureButton& button() const { return *box().generateButton(); }
    PictureShapeMenu& shapes() const { return *box().shapeMenu(); }

    // Turns the menu into plain strings, a dash for a separator and a tick after a checked item.
    // One list comparison then covers the order, the wording and the check marks together.
    QStringList shapeItems() const
    {
        QStringList items;
        for (auto* action : shapes().shapeMenu()->actions())
            items << (action->isSeparator() ? QStringLiteral("—")
                                            : action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString()));
        return items;
    }
    // Picks an item by its full text, without the tick that shapeItems adds. A missing item
    // returns from this helper only, so the test goes on with its next line after the failure.
    void choose(const QString& item)
    {
        ASSERT_NE(shapes().action(item), nullptr) << item.toStdString();
        act([&] { shapes().action(item)->trigger(); });
        settle();
    }

    // A picture on the block through the store, as a chosen file would put it there.
    void givePicture()
    {
        act([&] { store().pictures().set(briefID, pictureBytes({64, 48})); });
        settle();
    }
};

TEST_F(PictureControlsTest, theShapeMenuFollowsTheProjectUntilThePictureHasAShapeOfItsOwn)
{
    // The block stores no shape here. The button names the shape in effect, Portrait, while the
    // tick sits on the project's item and not on Portrait itself.
    openIllustration("A lighthouse", ArtDirection {.shape = PictureShape::portrait});
    EXPECT_EQ(shapes().text(), "Shape · Portrait");
    EXPECT_EQ(shapeItems(), (QStringList {"As the Project (Portrait) ✓", "—", "Landscape", "Portrait", "Square"}));
    EXPECT_EQ(shapes().toolTip(),
        "Drawn in the project’s shape, set in its art direction. Choose a shape for this picture alone.");
    EXPECT_EQ(shapes().font().pixelSize(), 11);

    choose("Square");
    EXPECT_EQ(block(briefID)->shape, PictureShape::square);
    EXPECT_EQ(undo->undoActionName(), "Change Picture Shape");
    EXPECT_EQ(shapes().text(), "Shape · Square");
    EXPECT_EQ(shapeItems(), (QStringList {"As the Project (Portrait)", "—", "Landscape", "Portrait", "Square ✓"}));
    EXPECT_EQ(shapes().toolTip(), "This picture has its own shape. The rest follow the project’s art direction.");

    // The checked item again: nothing is stored.
    undo->removeAllActions();
    // The undo stack was emptied just before, so canUndo can only turn true if this choice records
    // a step of its own.
    choose("Square");
    EXPECT_FALSE(undo->canUndo());

    // Going back to the project's shape clears the block's value instead of copying portrait into
    // it. That is a change like the others, so one undo brings square back.
    choose("As the Project (Portrait)");
    EXPECT_EQ(block(briefID)->shape, std::nullopt);
    act([&] { undo->undo(); });
    settle();
    EXPECT_EQ(block(briefID)->shape, PictureShape::square);
    EXPECT_EQ(shapes().text(), "Shape · Square");

    // The project's shape as it is when the menu opens.
    act([&] { store().library().updateArtDirection(projectID, {.shape = PictureShape::landscape}); });
    // Emitted by hand in place of opening the menu. The block still has its own square shape, so
    // only the wording of the first item is compared, which has to name landscape now.
    Q_EMIT shapes().shapeMenu()->aboutToShow();
    EXPECT_EQ(shapeItems().front(), "As the Project (Landscape)");
}

class PictureButtonTest : public PictureControlsTest {
protected:
    // The fake assistant is in place before the test body opens its project, as SetUp runs first.
    void SetUp() override { useFakeAssistant(); }

    // Changes only the picture offer and leaves the rest of the catalog as it was. A number sets
    // the price of one picture; no value takes the offer away, which differs from a price of zero.
    void setPictureCredits(std::optional<std::int64_t> credits)
    {
        auto catalog = model->assistant().catalog();
        if (credits)
            catalog.pictures = AssistantCatalog::Pictures {.credits = *credits};
        else
            catalog.pictures.reset();
        model->assistant().storeCatalog(catalog);
        settle();
    }
};

// Takes the conditions away one at a time and restores each before the next, so every
// disappearance has a single cause.
TEST_F(PictureButtonTest, isThereOnlyWhileTheAssistantIsReadyOffersPicturesAndTheProjectHasThemOn)
{
    openIllustration("A lighthouse in fog");
    setPictureCredits(5);
    ASSERT_TRUE(model->assistant().isReady());
    EXPECT_TRUE(button().isOffered()) << "the switch unset";
    // isHidden tells whether the button itself was hidden. isVisible would also depend on its
    // parents being on screen.
    EXPECT_FALSE(button().isHidden());
    EXPECT_EQ(button().title(), "Generate Picture · 5");
    EXPECT_FALSE(button().isProminent());
    EXPECT_TRUE(button().symbol().isEmpty());

    act([&] { store().library().updateArtDirection(projectID, {.pictures = false}); });
    settle();
    EXPECT_FALSE(button().isOffered()) << "pictures off";
    EXPECT_TRUE(button().isHidden());
    act([&] { store().library().updateArtDirection(projectID, {.pictures = true}); });
    settle();
    EXPECT_TRUE(button().isOffered()) << "pictures on";

    setPictureCredits(std::nullopt);
    EXPECT_FALSE(button().isOffered()) << "no picture offer";
    setPictureCredits(5);
    EXPECT_TRUE(button().isOffered());

    // The offer is back and pictures are on at this point, so the lost key alone withdraws the
    // button.
    model->assistant().forgetKey();
    settle();
    EXPECT_FALSE(button().isOffered()) << "signed out";
    EXPECT_TRUE(button().isHidden());
}

TEST_F(PictureButtonTest, aBlankBriefDisablesItAndTheHelpTextNamesTheCost)
{
    // Spaces, a line break and a tab count as blank. The button then stays in place with its price
    // but is disabled, unlike the cases where it is not offered and hides.
    openIllustration(" \n\t ");
    setPictureCredits(5);
    EXPECT_EQ(button().title(), "Generate Picture · 5");
    EXPECT_FALSE(button().isEnabled());
    EXPECT_EQ(button().toolTip(), "Write a brief first: what the picture shows, and its mood.");

    act([&] { store().blocks().setText(briefID, "Gulls over the quay"); });
    settle();
    EXPECT_TRUE(button().isEnabled());
    EXPECT_EQ(button().toolTip(),
        "Draw a picture of what this brief describes for 5 credits. How it looks comes from the project’s "
        "art "
        "direction, on the Overview page.");

    // One credit is the singular case: the help text has to say credit, not credits.
    setPictureCredits(1);
    EXPECT_EQ(button().title(), "Generate Picture · 1");
    EXPECT_EQ(button().toolTip(),
        "Draw a picture of what this brief describes for 1 credit. How it looks comes from the project’s art "
        "direction, on the Overview page.");

    setPictureCredits(12500);
    EXPECT_EQ(button().title(), "Generate Picture · 12,500") << "grouped as the assistant's menus and panel group";
    EXPECT_TRUE(button().toolTip().contains("for 12,500 credits."));
}

TEST_F(PictureButtonTest, generatePictureStartsTheDrawingAndDisablesTheButtonWhileItRuns)
{
    openIllustration("A lighthouse in fog");
    setPictureCredits(5);
    // The answer is held back, so the run cannot finish before the checks below see it in
    // progress.
    fakeAssistant->script("/v1/pictures", {Answer::hold(HTTPResponse {200, {}, "{}"})});
    act([&] { button().click(); });
    settle();
    // The block has no picture yet, so there is nothing to replace and no question is asked.
    EXPECT_EQ(button().confirmation(), nullptr);
    EXPECT_TRUE(model->assistant().isRunning(briefID));
    EXPECT_FALSE(button().isEnabled());
    // Running is already true after the click, but the request may reach the fake later, hence the
    // wait of up to ten seconds.
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, std::chrono::seconds(10)));
    EXPECT_EQ(model->actionError(), std::nullopt);
    // Ends the held run before the fixture is torn down.
    model->assistant().cancel(briefID);
}

TEST_F(PictureButtonTest, generateAgainAsksBeforeItReplacesThePicture)
{
    openIllustration("A lighthouse in fog");
    setPictureCredits(5);
    givePicture();
    EXPECT_EQ(button().title(), "Generate Again · 5");
    fakeAssistant->script("/v1/pictures", {Answer::hold(HTTPResponse {200, {}, "{}"})});

    // The click returns with the question still open, so the box does not block in an event loop
    // of its own, and the test can read and answer it.
    act([&] { button().click(); });
    QMessageBox* box = button().confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Replace this picture?");
    EXPECT_EQ(box->informativeText(), "A new picture is drawn from the brief for 5 credits. Undo brings the current one back.");
    QStringList buttons;
    QAbstractButton* generate = nullptr;
    QAbstractButton* cancel = nullptr;
    // Whatever is not Cancel is taken for the generate button. The comparison of the texts below
    // then proves that there are exactly these two; they are sorted because a message box orders
    // its buttons by platform.
    for (auto* each : box->buttons()) {
        buttons << each->text();
        (each->text() == "Cancel" ? cancel : generate) = each;
    }
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList {"Cancel", "Generate a New Picture"}));

    act([&] { cancel->click(); });
    settle();
    EXPECT_EQ(button().confirmation(), nullptr);
    EXPECT_FALSE(model->assistant().isRunning(briefID));

    act([&] { button().click(); });
    // The cancelled box is gone, so both the box and its generate button are looked up again. The
    // earlier pointers belong to the first question and must not be clicked.
    box = button().confirmation();
    ASSERT_NE(box, nullptr);
    for (auto* each : box->buttons()) {
        if (each->text() == "Generate a New Picture")
            generate = each;
    }
    act([&] { generate->click(); });
    settle();
    EXPECT_EQ(button().confirmation(), nullptr);
    // Replacing on: the picture the block has does not stop the drawing.
    EXPECT_TRUE(model->assistant().isRunning(briefID));
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, std::chrono::seconds(10)));
    EXPECT_EQ(model->actionError(), std::nullopt);
    model->assistant().cancel(briefID);
}

} // namespace

/*
 * Drives a BookPanel over an open project and checks both what the panel shows and what ends up in
 * the project's stored page setup. An edit goes in through the panel's widgets, reaches the store
 * as an undoable step and comes back through a store subscription that hands the panel the current
 * project. What a test reads from the panel after an edit or an undo is therefore the result of
 * that round trip. openPanel has to come first in a test, as it opens the project and makes the
 * panel and the subscription.
 */
#include "book/BookPanel.h"
#include "book/MarginFields.h"
#include "book/MillimetreField.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "export/EffectivePageSetup.h"
#include "export/ExportOptions.h"
#include "overview/PagesTestSupport.h"
#include "store/ProjectOperations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace editortest;

namespace {

// A book panel over the open project, following the store's notices as the overview does.
class BookPanelTest : public EditorTest {
protected:
    void openPanel(Project project)
    {
        open(project);
        // The parameter hides the fixture's project(), hence this->project(): the panel gets the
        // project as the fixture holds it after opening, not the argument.
        panel = std::make_unique<BookPanel>(*model, *this->project());
        notices = store().subscribe([this](const StoreChange&) {
            if (auto current = this->project())
                panel->setProject(*current);
        });
    }

    void commitTyped(MillimetreField* field, const QString& text)
    {
        // selectAll makes the typed text replace the old value instead of joining it, and Return
        // commits it as one edit.
        act([&] {
            field->selectAll();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        });
    }
    void undoOnce()
    {
        act([this] { undo->undo(); });
    }

    pagestest::ScopedDefaultLocale locale;
    std::unique_ptr<BookPanel> panel;
    // Members are destroyed in reverse order, so the subscription goes before the panel its
    // callback uses. Keep it declared after the panel.
    Subscription notices;
};

Project twoChapterNovel()
{
    // Tests save export options and set default layouts under this same id, so the two must change
    // together.
    auto project = makeProject("prj_aaaaaaaa",
        {makeChapter("sec_aaaaaaaa", "One", {}), makeChapter("sec_aaaaaaab", "Two", {})});
    project.kind = ProjectKind::novel;
    return project;
}

Project pictureBook()
{
    auto project = makeProject("prj_aaaaaaaa",
        {Section {.id = "sec_aaaaaaaa", .title = "Spread", .kind = SectionKind::spread},
            Section {.id = "sec_aaaaaaab", .title = "Page", .kind = SectionKind::page}});
    project.kind = ProjectKind::childrensBook;
    return project;
}

TEST_F(BookPanelTest, showsTheSavedExportPageAndStoresItWholeAtTheFirstChange)
{
    // The project has no page setup of its own here, so A5 and 18 mm can reach the panel only
    // through these saved options.
    auto options = ExportOptions::defaults(ProjectKind::novel);
    options.pageSize = PageSize::a5;
    options.marginMM = 18;
    options.save("prj_aaaaaaaa", home.defaults());
    openPanel(twoChapterNovel());
    EXPECT_EQ(panel->summaryLabel()->text(), QStringLiteral("A5"));
    EXPECT_TRUE(panel->marginFields()->isLinked());
    EXPECT_EQ(panel->marginFields()->linkedField()->text(), QStringLiteral("18"));
    EXPECT_FALSE(panel->facingBox()->isChecked());
    EXPECT_EQ(panel->bleedField()->text(), QStringLiteral("0"));
    EXPECT_EQ(panel->bleedNote()->text(), QStringLiteral("None. 3 mm is usual for a print shop."));
    EXPECT_EQ(panel->paperField()->text(), QStringLiteral("0.1"));
    EXPECT_FALSE(panel->chaptersBox()->isEnabled());
    EXPECT_EQ(panel->chaptersBox()->toolTip(), QStringLiteral("Turn on facing pages first."));

    act([this] { panel->facingBox()->click(); });
    // One click on facing pages stores a complete setup: the trim and margins taken from the
    // export options go in along with the new flag.
    PageSetup expected;
    expected.trim = TrimSize::a5;
    expected.margins = {18, 18, 18, 18};
    expected.facingPages = true;
    EXPECT_EQ(project()->page, expected);
    EXPECT_EQ(undo->undoActionName(), "Change Page Setup");
    EXPECT_TRUE(panel->chaptersBox()->isEnabled());
    EXPECT_EQ(panel->chaptersBox()->toolTip(),
        QStringLiteral("A blank left-hand page goes before a chapter that would open on the left."));
    undoOnce();
    // Undo removes the whole setup and not just the flag, so the panel shows the saved export
    // options again.
    EXPECT_EQ(project()->page, std::nullopt);
    EXPECT_FALSE(panel->facingBox()->isChecked());
}

TEST_F(BookPanelTest, clampsTheBleedAndThePaperAndSaysSo)
{
    auto book = twoChapterNovel();
    book.page = PageSetup {.trim = TrimSize::a5, .facingPages = true};
    openPanel(book);
    // 12 mm is above the upper limit and is stored as 10. Below, a paper thickness of 0.01 is
    // under the lower limit and becomes 0.05.
    commitTyped(panel->bleedField(), QStringLiteral("12"));
    EXPECT_EQ(project()->page->bleedMM, 10);
    EXPECT_EQ(panel->bleedNote()->text(),
        QStringLiteral("Each PDF page is the trim size plus the bleed, for a print shop."));
    EXPECT_EQ(panel->summaryLabel()->text(), QStringLiteral("A5 · facing · bleed"));
    commitTyped(panel->paperField(), QStringLiteral("0.01"));
    EXPECT_EQ(project()->page->paperThicknessMM, 0.05);
    // Two committed fields are two undo steps: the first undo takes back the paper, the second the
    // bleed.
    undoOnce();
    undoOnce();
    EXPECT_EQ(panel->bleedField()->text(), QStringLiteral("0"));
    EXPECT_EQ(panel->summaryLabel()->text(), QStringLiteral("A5 · facing"));
}

TEST_F(BookPanelTest, showsLayoutRowsForPagesSpreadsAndKindsWithAPictureLayout)
{
    EXPECT_TRUE(BookPanel::layoutKinds(twoChapterNovel(), PageSetup {}).empty());
    openPanel(pictureBook());
    EXPECT_FALSE(panel->layoutsRow()->isHidden());
    ASSERT_NE(panel->layoutMenu(SectionKind::page), nullptr);
    ASSERT_NE(panel->layoutMenu(SectionKind::spread), nullptr);
    EXPECT_EQ(panel->layoutsNote()->text(),
        QStringLiteral("How each page and spread goes onto its pages, unless it has its own layout (in its header)."));
    auto* pages = panel->layoutMenu(SectionKind::page);
    EXPECT_EQ(pages->currentText(), QStringLiteral("Flowing text"));
    // Qt sends activated for a user's pick and not when code sets the index, so the signal is
    // emitted by hand. Row 0 is flowing text, row 1 picture left.
    act([&] { Q_EMIT pages->activated(1); });
    EXPECT_EQ(undo->undoActionName(), "Change Default Layout");
    auto expected = SectionLayout::standard;
    expected.kind = LayoutKind::pictureLeftTextRight;
    EXPECT_EQ(project()->page->layouts.at(SectionKind::page), expected);
    // The menu must survive the refresh after an edit, since the pointer taken above is used again
    // below.
    EXPECT_EQ(panel->layoutMenu(SectionKind::page), pages);
    EXPECT_EQ(pages->currentText(), QStringLiteral("Picture left, text right"));
    act([&] { Q_EMIT pages->activated(0); });
    // Choosing flowing text erases the entry for pages rather than storing a flowing layout under
    // it.
    EXPECT_EQ(project()->page->layouts.count(SectionKind::page), 0u);

    // A chapter layout used for all chapters brings a row Chapters; flowing removes it again.
    auto chapters = project()->page.value_or(PageSetup {});
    chapters.layouts[SectionKind::chapter] = expected;
    EXPECT_EQ(BookPanel::layoutKinds(twoChapterNovel(), chapters), (std::vector<SectionKind> {SectionKind::chapter}));
}

TEST_F(BookPanelTest, aLayoutUsedForAllChaptersBringsARowThatFlowingRemoves)
{
    openPanel(twoChapterNovel());
    EXPECT_TRUE(panel->layoutsRow()->isHidden());
    act([this] {
        // The layout is set through the store and not through the panel, so the new row has to
        // come by way of the store's notice.
        store().library().setDefaultLayout("prj_aaaaaaaa", SectionKind::chapter,
            SectionLayout {.kind = LayoutKind::textLeftPictureRight}, true,
            effectivePageSetup(home.defaults(), *project()));
    });
    EXPECT_FALSE(panel->layoutsRow()->isHidden());
    auto* chapters = panel->layoutMenu(SectionKind::chapter);
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->currentText(), QStringLiteral("Text left, picture right"));
    act([&] { Q_EMIT chapters->activated(0); });
    EXPECT_TRUE(panel->layoutsRow()->isHidden());
    // The row is gone, so the menu is looked up afresh. The earlier pointer must not be used from
    // here on.
    EXPECT_EQ(panel->layoutMenu(SectionKind::chapter), nullptr);
    undoOnce();
    EXPECT_FALSE(panel->layoutsRow()->isHidden());
}

} // namespace

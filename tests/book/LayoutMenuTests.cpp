/*
 * Checks when a section gets a layout menu, what the menu offers, and how its choices change the
 * section and the book. The first test asks the static rule alone; the others open a project,
 * trigger the menu's actions and read the result back from the project. A choice changes the
 * store, whose notice hands the section to the menu again, so text, tooltip and check marks are
 * read after that round trip. A section without a layout of its own follows the book's default for
 * its kind.
 */
#include "book/LayoutMenu.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"

#include <QAction>
#include <QMenu>

using namespace editortest;

namespace {

Section sectionOf(std::string id, SectionKind kind, std::optional<SectionLayout> layout = std::nullopt,
    std::vector<Section> children = {})
{
    return Section {.id = std::move(id), .title = "S", .kind = kind, .children = std::move(children), .layout = layout};
}

// The standard layout with just its kind changed, so that comparing with it also proves the menu
// left every other part at its standard value.
SectionLayout pictureLeft()
{
    auto layout = SectionLayout::standard;
    layout.kind = LayoutKind::pictureLeftTextRight;
    return layout;
}

TEST(LayoutMenu, isShownForPagesSpreadsOwnLayoutsAndPictureDefaults)
{
    Project book;
    // An own layout brings the menu up on a chapter even when it equals the standard one, whereas
    // a default for chapters does so if it is a picture layout but not if it is flowing.
    const struct {
        const char* name;
        Section section;
        std::optional<SectionLayout> chapterDefault;
        bool shown;
    } cases[] = {
        {"a page", sectionOf("sec_a", SectionKind::page), std::nullopt, true},
        {"a spread", sectionOf("sec_a", SectionKind::spread), std::nullopt, true},
        {"a chapter without layouts", sectionOf("sec_a", SectionKind::chapter), std::nullopt, false},
        {"a chapter with its own flowing layout", sectionOf("sec_a", SectionKind::chapter, SectionLayout::standard),
            std::nullopt, true},
        {"a chapter under a picture default", sectionOf("sec_a", SectionKind::chapter), pictureLeft(), true},
        {"a chapter under a flowing default", sectionOf("sec_a", SectionKind::chapter), SectionLayout::standard,
            false},
    };
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.name);
        // The book is shared by the cases, so the default set for the one before has to go.
        book.page.reset();
        if (shown.chapterDefault)
            book.page = PageSetup {.layouts = {{SectionKind::chapter, *shown.chapterDefault}}};
        EXPECT_EQ(LayoutMenu::isShown(shown.section, book), shown.shown);
    }
}

// A layout menu over a section of the open project, following the store's notices as the header
// does.
class LayoutMenuTest : public EditorTest {
protected:
    // The section must exist, as the lookups are dereferenced unchecked. The id is kept in a
    // member because the notice handler needs it long after this call has returned, and it looks
    // the project and section up afresh on each notice.
    void openMenu(Project project, const std::string& sectionID)
    {
        open(project);
        shownID = sectionID;
        menu = std::make_unique<LayoutMenu>(*model, *this->project(), *findSection(*this->project(), sectionID));
        notices = store().subscribe([this](const StoreChange&) {
            if (auto current = this->project())
                menu->setSection(*current, *findSection(*current, shownID));
        });
    }
    void choose(QAction* item)
    {
        // A title the menu does not have fails here instead of crashing at the trigger. The
        // assertion leaves just this helper, so the calling test goes on.
        ASSERT_NE(item, nullptr);
        act([&] { item->trigger(); });
    }
    // Empty when the section follows the book's default.
    std::optional<SectionLayout> ownLayout(const std::string& id) const
    {
        return findSection(*project(), id)->layout;
    }

    std::string shownID;
    std::unique_ptr<LayoutMenu> menu;
    // Declared last and so destroyed first: no notice can reach the handler once the menu it uses
    // is gone.
    Subscription notices;
};

// One page follows the default, and another, inside a part, has its own layout, so a change for
// all pages has to reach below the top level. The story is there for its plural.
Project pictureBookWithLayouts()
{
    auto project = makeProject("prj_aaaaaaaa",
        {sectionOf("sec_aaaaaaaa", SectionKind::page),
            sectionOf("sec_aaaaaaab", SectionKind::part, std::nullopt,
                {sectionOf("sec_aaaaaaac", SectionKind::page, SectionLayout {.kind = LayoutKind::textLeftPictureRight})}),
            sectionOf("sec_aaaaaaad", SectionKind::story)});
    project.kind = ProjectKind::childrensBook;
    return project;
}

TEST_F(LayoutMenuTest, aPageFollowingAFlowingDefaultOffersItsOwnLayouts)
{
    openMenu(pictureBookWithLayouts(), "sec_aaaaaaaa");
    EXPECT_EQ(menu->text(), QStringLiteral("FLOWING"));
    EXPECT_EQ(menu->toolTip(), QStringLiteral("PDF layout: Flowing text (book default)"));
    auto* followDefault = menu->action(QStringLiteral("Book Default (Flowing text)"));
    ASSERT_NE(followDefault, nullptr);
    EXPECT_TRUE(followDefault->isChecked());
    // A flowing layout has no picture to adjust, so the submenu is absent, not merely disabled.
    EXPECT_EQ(menu->submenu(QStringLiteral("Picture")), nullptr);
    auto* forAll = menu->action(QStringLiteral("Use for All Pages"));
    ASSERT_NE(forAll, nullptr);
    // The page has no layout of its own to hand to the others.
    EXPECT_FALSE(forAll->isEnabled());
    EXPECT_EQ(forAll->toolTip(), QStringLiteral("Make this the book's layout for every page, including those set on their own."));

    choose(menu->action(QStringLiteral("Picture left, text right")));
    EXPECT_EQ(ownLayout("sec_aaaaaaaa"), pictureLeft());
    EXPECT_EQ(undo->undoActionName(), "Change Layout");
    EXPECT_EQ(menu->text(), QStringLiteral("PICTURE | TEXT"));
    EXPECT_EQ(menu->toolTip(), QStringLiteral("PDF layout: Picture left, text right"));
    EXPECT_TRUE(menu->action(QStringLiteral("Picture left, text right"))->isChecked());
    // Each submenu must have the standard value checked and every other item unchecked.
    for (const auto& [title, checked] : {std::pair {"Picture", "Full page"}, {"Picture Shape", "Crop to fill"},
             {"Text Position", "Middle"}, {"Text Alignment", "Centred"}}) {
        auto* submenu = menu->submenu(QString::fromUtf8(title));
        ASSERT_NE(submenu, nullptr) << title;
        for (auto* item : submenu->actions())
            EXPECT_EQ(item->isChecked(), item->text() == QString::fromUtf8(checked)) << title;
    }
    EXPECT_TRUE(menu->action(QStringLiteral("Use for All Pages"))->isEnabled());

    // Looked up again after the earlier choice, since the submenus came with the picture layout.
    // The first item is top.
    choose(menu->submenu(QStringLiteral("Text Position"))->actions().front());
    EXPECT_EQ(ownLayout("sec_aaaaaaaa")->textPosition, TextPosition::top);
    // The tooltip names the text position now that it differs from the standard; with Middle it
    // said nothing about it.
    EXPECT_EQ(menu->toolTip(), QStringLiteral("PDF layout: Picture left, text right, text at top"));
}

TEST_F(LayoutMenuTest, useForAllMakesTheLayoutTheBooksAndClearsOwnLayoutsAtEveryDepth)
{
    auto book = pictureBookWithLayouts();
    // An own layout from the start, so that "Use for All Pages" is enabled.
    book.sections[0].layout = pictureLeft();
    openMenu(book, "sec_aaaaaaaa");
    choose(menu->action(QStringLiteral("Use for All Pages")));
    EXPECT_EQ(undo->undoActionName(), "Use Layout for All");
    EXPECT_EQ(project()->page->layouts.at(SectionKind::page), pictureLeft());
    EXPECT_EQ(ownLayout("sec_aaaaaaaa"), std::nullopt);
    // The nested page had a different layout, text left and picture right, and loses it as well.
    EXPECT_EQ(ownLayout("sec_aaaaaaac"), std::nullopt);
    auto* followDefault = menu->action(QStringLiteral("Book Default (Picture left, text right)"));
    ASSERT_NE(followDefault, nullptr);
    EXPECT_TRUE(followDefault->isChecked());
    EXPECT_FALSE(menu->action(QStringLiteral("Use for All Pages"))->isEnabled());

    // Back to the default: the own layout goes.
    choose(menu->action(QStringLiteral("Picture left, text right")));
    // Picking the layout that is also the default still stores it on the page. Following the
    // default is a separate choice, made through its own item.
    EXPECT_TRUE(ownLayout("sec_aaaaaaaa"));
    choose(menu->action(QStringLiteral("Book Default (Picture left, text right)")));
    EXPECT_EQ(ownLayout("sec_aaaaaaaa"), std::nullopt);
}

TEST_F(LayoutMenuTest, pluralsAreTheLabelAndAnS)
{
    // A story is the kind whose correct plural would differ, so it shows that the label simply
    // gets an s.
    openMenu(pictureBookWithLayouts(), "sec_aaaaaaad");
    EXPECT_NE(menu->action(QStringLiteral("Use for All Storys")), nullptr);
}

} // namespace

/*
 * Lays out small books and checks the pages that result, both as the plan describes them and as
 * the text frames hold them. A Layout carries the two side by side: plan.pages tells each page's
 * number, folio, side and content, while its own pages give access to the text placed there. Where
 * lines break depends on the fonts, so the tests find most pages through firstPage or by searching
 * the text instead of expecting fixed numbers.
 */
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/internal/TypesetText.h"
#include "model/records/PageSetupRules.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

using Content = PagePlan::Page::Content;
using Reason = PagePlan::Blank::Reason;

PageSetup a5(bool facing = false, bool recto = false)
{
    PageSetup setup;
    setup.trim = TrimSize::a5;
    setup.facingPages = facing;
    setup.chaptersOpenRecto = recto;
    return setup;
}

// A frame holds no text of its own, just a range of one longer text. The end is exclusive, so end
// - start is the length and neighbouring frames need not share a character.
std::string frameText(const TextFrame& frame)
{
    return frame.text->text().text().substr(frame.start(), frame.end() - frame.start());
}

std::vector<std::optional<std::int64_t>> folios(const PagePlan& plan)
{
    std::vector<std::optional<std::int64_t>> folios;
    for (const auto& page : plan.pages)
        folios.push_back(page.folio);
    return folios;
}

} // namespace

TEST(Layout, pagesOfAPlainBookAreNumberedInOrder)
{
    const auto document
        = bookOf(joined({chapter("sec_a", "Arrival", 14), chapter("sec_b", "Departure", 14)}));
    const Layout laid = layout(document, ExportOptions {}, a5());
    const PagePlan& plan = laid.plan;
    ASSERT_GE(plan.pageCount(), 4);
    EXPECT_TRUE(plan.blanks.empty());
    EXPECT_TRUE(plan.overflow.empty());
    for (const auto& page : plan.pages) {
        // Without a title page the text starts on page 1, so folio and page number agree
        // throughout.
        EXPECT_EQ(page.folio, page.number);
        EXPECT_EQ(page.side, pageSideForPage(page.number));
        EXPECT_EQ(page.content, Content::text);
    }
    EXPECT_EQ(plan.firstPage("sec_a"), 1);
    // Page numbers count from 1 and the vectors from 0, so *b - 1 is the chapter's own page and *b
    // - 2 the one before it.
    const auto b = plan.firstPage("sec_b");
    ASSERT_TRUE(b);
    // The second chapter opens a page of its own, with its heading first.
    EXPECT_EQ(plan.pages[static_cast<std::size_t>(*b - 1)].sectionID, "sec_b");
    EXPECT_EQ(frameText(*laid.pages[static_cast<std::size_t>(*b - 1)].frame).substr(0, 10), "Departure\n");
    EXPECT_EQ(plan.pages[static_cast<std::size_t>(*b - 2)].sectionID, "sec_a");
    EXPECT_EQ(plan.page, normalized(a5()));
}

TEST(Layout, chaptersOpenOnRightHandPagesAfterAnExplainedBlank)
{
    const auto document = bookOf(joined({chapter("sec_a", "Arrival", 14), chapter("sec_b", "", 3),
                                         chapter("sec_c", "The *Long* Night", 3)}),
        true);
    // The title page is page 1, a right-hand page, so the next right-hand page is 3 and page 2 has
    // to stay blank. The blank is filed under the chapter it makes room for, not the one it
    // follows.
    const PagePlan plan = layout(document, ExportOptions {}, a5(true, true)).plan;
    EXPECT_EQ(plan.pages[0].content, Content::titlePage);
    EXPECT_EQ(plan.pages[0].folio, std::nullopt);
    ASSERT_FALSE(plan.blanks.empty());
    EXPECT_EQ(plan.blanks[0],
        (PagePlan::Blank {2, Reason::opensRecto, "sec_a",
            "Page 2 is blank so that \u201CArrival\u201D opens on a right-hand page."}));
    EXPECT_EQ(plan.pages[1].content, Content::blank);
    EXPECT_EQ(plan.pages[1].sectionID, "sec_a");
    EXPECT_EQ(plan.pages[2].folio, 3);
    EXPECT_EQ(plan.pages[2].starts, std::vector<std::string> {"sec_a"});
    // Every chapter opens on a recto; blanks name untitled chapters by their kind.
    for (const char* id : {"sec_a", "sec_b", "sec_c"})
        EXPECT_EQ(pageSideForPage(*plan.firstPage(id)), PageSide::recto) << id;
    // Whether the second and third chapters need a blank depends on how many pages come before
    // them, so their explanations are checked just if there is one.
    for (const auto& blank : plan.blanks) {
        if (blank.sectionID == "sec_b") {
            EXPECT_EQ(blank.explanation,
                "Page " + std::to_string(blank.page)
                    + " is blank so that the untitled chapter opens on a right-hand page.");
        }
        if (blank.sectionID == "sec_c") {
            EXPECT_NE(blank.explanation.find("\u201CThe Long Night\u201D"), std::string::npos);
        }
    }
}

TEST(Layout, foliosCountTextPagesOnlyWithoutFacingPages)
{
    const auto document = bookOf(chapter("sec_a", "Arrival", 20), true);
    const PagePlan single = layout(document, ExportOptions {}, a5()).plan;
    ASSERT_GE(single.pageCount(), 3);
    EXPECT_EQ(single.pages[1].number, 2);
    // The title page takes number 1 but no folio, so the text starts with folio 1 on page 2. With
    // facing pages the folio is the page number instead, which keeps odd folios on right-hand
    // pages.
    EXPECT_EQ(single.pages[1].folio, 1);
    EXPECT_EQ(single.pages[2].folio, 2);

    const PagePlan facing = layout(document, ExportOptions {}, a5(true)).plan;
    EXPECT_EQ(facing.pages[1].folio, 2);
    EXPECT_EQ(facing.pages[2].folio, 3);

    // Without page numbers nothing is printed, but pages still count for the running head.
    ExportOptions noNumbers;
    noNumbers.pageNumbers = false;
    const Layout unnumbered = layout(document, noNumbers, a5());
    for (const auto& folio : folios(unnumbered.plan))
        EXPECT_EQ(folio, std::nullopt);
    // The title page has no count, and the text pages count from 1 just as their folios would
    // have.
    EXPECT_EQ(unnumbered.pages[0].count, std::nullopt);
    EXPECT_EQ(unnumbered.pages[1].count, 1);
    EXPECT_EQ(unnumbered.pages[2].count, 2);
}

TEST(Layout, aBookWithNothingToPrintIsOneExplainedBlankPage)
{
    // A scene with neither title nor paragraphs gives no text at all. The result is still one
    // page, so code that reads the first page finds one.
    const auto document = bookOf({sectionStart("sec_a", "", 1, SectionKind::scene), sectionEnd()});
    const PagePlan plan = layout(document, ExportOptions {}, PageSetup {}).plan;
    ASSERT_EQ(plan.pageCount(), 1);
    EXPECT_EQ(plan.pages[0].content, Content::blank);
    EXPECT_EQ(plan.blanks,
        (std::vector<PagePlan::Blank> {{1, Reason::nothingToPrint, std::nullopt,
            "There is nothing to print, so the one page is empty."}}));
    EXPECT_EQ(plan.summary(), "1 A4 page.");
}

TEST(Layout, sectionsStartOnThePageThatShowsTheirFirstText)
{
    // The chapter stays open around its four scenes, which are closed one by one inside the loop;
    // the chapter's own end comes after it.
    std::vector<ExportDocument::Item> items {sectionStart("sec_c", "Chapter", 1)};
    for (int scene = 0; scene < 4; ++scene) {
        items.push_back(sectionStart("sec_s" + std::to_string(scene), "", 2, SectionKind::scene));
        items.push_back(paragraph("Scene " + std::to_string(scene) + " begins here."));
        for (int i = 0; i < 7; ++i)
            items.push_back(
                paragraph("The keeper climbed the stair at dusk and the lamp burned on through the "
                          "long night, while the gulls wheeled over the harbour."));
        items.push_back(sectionEnd());
    }
    items.push_back(sectionEnd());
    items.push_back(sectionStart("sec_tail", "", 1, SectionKind::section));
    items.push_back(sectionEnd());
    const Layout laid = layout(bookOf(items), ExportOptions {}, a5());
    for (int scene = 0; scene < 4; ++scene) {
        const std::string opening = "Scene " + std::to_string(scene) + " begins here.";
        std::optional<std::int64_t> shown;
        // The expected page is the first whose frame shows the scene's opening sentence. Each
        // sentence carries its scene's number, so one scene cannot be mistaken for another.
        for (const auto& page : laid.pages) {
            if (!shown && frameText(*page.frame).find(opening) != std::string::npos)
                shown = page.info.number;
        }
        EXPECT_EQ(laid.plan.firstPage("sec_s" + std::to_string(scene)), shown) << scene;
    }
    // A section with no text at the very end is listed on the last page.
    EXPECT_EQ(laid.plan.firstPage("sec_tail"), laid.plan.pageCount());
}

TEST(Layout, aLongTitleContinuesOnASecondTitlePage)
{
    auto document = bookOf(chapter("sec_a", "Arrival", 2), true);
    document.title.clear();
    for (int i = 0; i < 40; ++i)
        document.title += "Owl Moon ";
    const PagePlan plan = layout(document, ExportOptions {}, a5()).plan;
    std::size_t titlePages = 0;
    // The loop has no bound of its own: it relies on the chapter's text page to follow the title
    // pages. It ends with titlePages as the index of that page.
    while (plan.pages[titlePages].content == Content::titlePage)
        ++titlePages;
    EXPECT_GE(titlePages, 2u);
    EXPECT_EQ(plan.pages[titlePages].content, Content::text);
    EXPECT_EQ(plan.pages[titlePages].folio, 1);
    EXPECT_TRUE(plan.overflow.empty());
}

TEST(Layout, aLineTallerThanItsPageIsPlacedAndReportedNeverDropped)
{
    // A low page with 28-point type: the headings are taller than the text area, the body is not.
    PageSetup tiny;
    tiny.trim = TrimSize::custom(150, 60);
    // The two 20 mm margins take 40 mm, just two thirds of the 60 mm height, so they are not
    // scaled down. That leaves 20 mm, or 56.69 points, for text.
    tiny.margins = allMargins(20);
    ExportOptions large;
    large.fontSize = 28;
    const auto document
        = bookOf(joined({chapter("sec_a", "Arrival", 2), chapter("sec_b", "Departure", 2)}), true);
    const Layout laid = layout(document, large, tiny);

    std::string shown;
    for (const auto& page : laid.pages) {
        if (page.info.content == Content::text)
            shown += frameText(*page.frame);
    }
    EXPECT_NE(shown.find("Arrival\nThe keeper"), std::string::npos);
    EXPECT_NE(shown.find("Departure\nThe keeper"), std::string::npos);
    // Both chapters are built alike and give two newlines each, so a paragraph lost at a page
    // break or shown twice would change the count.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 4); // every paragraph, each once

    // The title page is reported as well, first and with an empty section ID because it belongs to
    // no section.
    ASSERT_EQ(laid.plan.overflow.size(), 3u);
    EXPECT_EQ(laid.plan.overflow[0].sectionID, "");
    EXPECT_EQ(laid.plan.overflow[1],
        (PagePlan::Overflow {"sec_a", 1, 51.5,
            "1 line of \u201CArrival\u201D is too tall for the text area of its page and runs past the "
            "bottom margin. "
            "A smaller type size or smaller margins make room."}));
    EXPECT_EQ(laid.plan.overflow[2].sectionID, "sec_b");
    EXPECT_NE(laid.plan.summary().find("3 with text that does not fit"), std::string::npos);
}

TEST(Layout, charactersNoFontHasAreListedByPage)
{
    const auto document
        = bookOf({sectionStart("sec_a", "Odd"), paragraph("A lamp \U00100000 and \U00100000 again."),
            paragraph("Another \U00100001."), sectionEnd()});
    // The page has three such characters but two different ones. They are gathered over both
    // paragraphs into one entry, each listed once.
    const PagePlan plan = layout(document, ExportOptions {}, a5()).plan;
    ASSERT_EQ(plan.missingCharacters.size(), 1u);
    EXPECT_EQ(plan.missingCharacters[0].page, 1);
    EXPECT_EQ(plan.missingCharacters[0].characters, "\U00100000\U00100001");
    EXPECT_EQ(plan.missingCharacters[0].explanation,
        "Page 1 has characters that no installed font can show (\U00100000\U00100001); they print as empty "
        "boxes.");
}

TEST(Layout, sectionsAreNamedByTheirTitleOrTheirKind)
{
    const auto document = bookOf(
        {sectionStart("sec_a", "The *Long* Night"), sectionStart("sec_b", "", 2, SectionKind::scene),
            sectionEnd(), sectionEnd(), sectionStart("sec_c", "", 1, SectionKind::spread), sectionEnd()});
    // Nesting leaves no trace: the scene inside the first chapter is named in the same flat map. A
    // title loses its asterisks and gains quotation marks, while a kind is given without them.
    EXPECT_EQ(sectionNames(document),
        (std::map<std::string, std::string> {{"sec_a", "\u201CThe Long Night\u201D"},
            {"sec_b", "the untitled scene"}, {"sec_c", "the untitled spread"}}));
}

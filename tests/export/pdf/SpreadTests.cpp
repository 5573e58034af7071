/*
 * Checks how a section with a SectionLayout becomes a spread: one page for the picture and one for
 * the text. The tests up to the one on overflow build items with spread(), lay them out through
 * layoutOf and look at the Layout: its plan tells what each page holds, and its laid pages, under
 * the same index, hold the art, the text frame and the offset. Then takePictureItem and spreadText
 * are called directly. The last two tests draw the book to a file, turn its first page into pixels
 * with pdftoppm and compare colours. An index is always one less than the page number.
 */
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/Spreads.h"
#include "export/pdf/internal/TypesetText.h"
#include "pictures/ImageSupport.h"
#include "support/PictureFixtures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

using Content = PagePlan::Page::Content;
using Item = ExportDocument::Item;

// Keeps two solid pictures of opposite shape on disk: a red one four times as wide as high and a
// blue one four times as high as wide. Colour and shape together tell which picture was placed and
// how it was scaled.
class Pictures {
public:
    Pictures()
    {
        fixtures_.makeSolid("wide.png", 800, 200, {200, 20, 20});
        fixtures_.makeSolid("tall.png", 200, 800, {20, 20, 200});
    }
    // Reads the file anew on each call, so two calls give pictures with separate byte vectors. The
    // width and height are taken as given and must match the file.
    ExportDocument::Picture picture(const std::string& file, int width, int height) const
    {
        return {file, std::make_shared<const std::vector<std::uint8_t>>(fixtures_.read(file)), "image/png",
            width, height};
    }
    ExportDocument::Picture wide() const { return picture("wide.png", 800, 200); }
    ExportDocument::Picture tall() const { return picture("tall.png", 200, 800); }

private:
    PictureFixtures fixtures_;
};

// A spread section with the items inside it, laid out as the layout says.
std::vector<Item> spread(const std::string& id, const std::string& title, std::vector<Item> inside)
{
    // The start and end items enclose what is inside, and the id given here is the key under which
    // the layouts map finds the section's layout.
    std::vector<Item> items {sectionStart(id, title, 1, SectionKind::page, true)};
    items.insert(items.end(), inside.begin(), inside.end());
    items.push_back(sectionEnd());
    return items;
}

ExportDocument spreadBook(std::vector<Item> items, const std::map<std::string, SectionLayout>& layouts)
{
    ExportDocument document = bookOf(std::move(items));
    document.layouts = layouts;
    return document;
}

// Takes the items by const reference and copies them into a new book, so a test can lay out the
// same items under several setups.
Layout layoutOf(const std::vector<Item>& items, const std::map<std::string, SectionLayout>& layouts,
    const PageSetup& setup, const ExportOptions& options = {})
{
    return layout(spreadBook(items, layouts), options, setup);
}

// Makes paragraphs numbered from 0. With the default text each takes a single line, which lets the
// overflow test count paragraphs as lines.
std::vector<Item> lines(int count, const std::string& text = "A short line of the spread")
{
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back(paragraph(text + " " + std::to_string(i) + "."));
    return items;
}

} // namespace

TEST(Spreads, aSpreadOpensOnALeftHandPageFacingItsOtherHalf)
{
    const SectionLayout layout {LayoutKind::pictureLeftTextRight};
    // Neither spread has an illustration. The picture page is still there, though empty, so the
    // page count does not depend on what the section holds.
    const auto items = joined({chapter("sec_a", "One", 2), spread("sec_s1", "Page 1", lines(2)),
        chapter("sec_b", "Two", 2), spread("sec_s2", "Page 3", lines(2))});
    const PagePlan plan = layoutOf(items, {{"sec_s1", layout}, {"sec_s2", layout}}, a5Setup(true, 3)).plan;
    // The pages are 1 for the first chapter, 2 and 3 for the first spread, 4 for the second
    // chapter, 5 blank, and 6 and 7 for the second spread. The count is asserted first because the
    // checks below index into the pages.
    ASSERT_EQ(plan.pageCount(), 7);
    // Pages 2 and 3 face each other; after page 4 the next spread would open on a recto.
    EXPECT_EQ(plan.pages[1].content, Content::picture);
    EXPECT_EQ(plan.pages[2].content, Content::text);
    EXPECT_EQ(plan.blanks,
        (std::vector<PagePlan::Blank> {{5, PagePlan::Blank::Reason::opensVerso, "sec_s2",
            "Page 5 is blank so that \u201CPage 3\u201D opens on a left-hand page, facing its other "
            "half."}}));
    EXPECT_EQ(plan.pages[5].side, PageSide::verso);
    // Only the left-hand half records the start of the section. Its other half continues it and
    // starts nothing.
    EXPECT_EQ(plan.pages[5].starts, std::vector<std::string> {"sec_s2"});
    EXPECT_EQ(plan.pages[6].starts, std::vector<std::string> {});

    // Without facing pages no blank is ever inserted.
    EXPECT_TRUE(layoutOf(items, {{"sec_s1", layout}, {"sec_s2", layout}}, a5Setup(false, 3)).plan.blanks.empty());
}

TEST(Spreads, theLayoutKindOrdersThePicturePageAndTheText)
{
    const Pictures pictures;
    // The text stands before the picture in the items, so a picture on the first page can only
    // come from the layout kind and not from the order of the items.
    const auto items
        = spread("sec_s", "Fox", {paragraph("Text."), ExportDocument::Illustration {"Fox", pictures.wide()}});
    for (const LayoutKind kind : {LayoutKind::pictureLeftTextRight, LayoutKind::textLeftPictureRight}) {
        const SectionLayout layout {kind, PictureFit::margins};
        const PagePlan plan = layoutOf(items, {{"sec_s", layout}}, a5Setup(false, 3)).plan;
        ASSERT_EQ(plan.pageCount(), 2);
        const bool pictureFirst = kind == LayoutKind::pictureLeftTextRight;
        EXPECT_EQ(plan.pages[0].content, pictureFirst ? Content::picture : Content::text);
        EXPECT_EQ(plan.pages[1].content, pictureFirst ? Content::text : Content::picture);
        // The section starts on the first of the two pages, whichever of picture or text that page
        // holds.
        EXPECT_EQ(plan.pages[0].starts, std::vector<std::string> {"sec_s"});
        EXPECT_TRUE(plan.pages[1].starts.empty());
        for (const auto& page : plan.pages) {
            EXPECT_EQ(page.sectionID, "sec_s");
            EXPECT_EQ(page.folio, page.number); // a picture within the margins keeps its folio
            EXPECT_FALSE(page.bleeds);
        }
    }
}

TEST(Spreads, aBledPictureHasNoFolioButCountsLikeAnyPage)
{
    const Pictures pictures;
    const SectionLayout bleed {LayoutKind::pictureLeftTextRight, PictureFit::bleed};
    const auto items = joined(
        {spread("sec_a", "A", {paragraph("Text."), ExportDocument::Illustration {"", pictures.wide()}}),
            spread("sec_b", "B", {paragraph("Text."), ExportDocument::Illustration {"", pictures.tall()}})});
    const Layout laid = layoutOf(items, {{"sec_a", bleed}, {"sec_b", bleed}}, a5Setup(false, 3));
    ASSERT_EQ(laid.plan.pageCount(), 4);
    // The running count includes the bled pages, which is why the text page after the first of
    // them shows folio 2 and not 1.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(laid.pages[i].count, static_cast<std::int64_t>(i) + 1);
    EXPECT_TRUE(laid.plan.pages[0].bleeds);
    EXPECT_EQ(laid.plan.pages[0].folio, std::nullopt);
    EXPECT_EQ(laid.plan.pages[1].folio, 2);

    // Without facing pages the slot runs off the top, bottom and right, from the trim's left edge.
    const Geometry& geometry = laid.geometry;
    // In numbers, x is 8.50 and the width 419.53 + 8.50 = 428.03, so the slot ends at 436.54, the
    // right edge of the sheet. The height is the trim's 595.28 plus the bleed at top and bottom,
    // 612.29.
    EXPECT_EQ(laid.pages[0].art->slot,
        (Rect {geometry.bleed, 0, geometry.trim.width + geometry.bleed,
            geometry.trim.height + 2 * geometry.bleed}));
    // On a facing verso it runs off the outer (left) edge and stops at the fold.
    const Layout facing = layoutOf(items, {{"sec_a", bleed}, {"sec_b", bleed}}, a5Setup(true, 3));
    // With facing pages the first spread cannot open on page 1, a recto, so a blank comes before
    // it and its picture moves from index 0 to index 1.
    ASSERT_EQ(facing.plan.pages[1].side, PageSide::verso);
    // The slot is as wide as before but starts at 0, so it ends at 428.03, where the trim ends on
    // the side of the fold. The geometry of the other layout serves here because trim and bleed
    // are the same in both.
    EXPECT_EQ(facing.pages[1].art->slot,
        (Rect {0, 0, geometry.trim.width + geometry.bleed, geometry.trim.height + 2 * geometry.bleed}));
}

TEST(Spreads, theFirstIllustrationWithAPictureFillsThePicturePageAndTheRestStayInline)
{
    const Pictures pictures;
    const SectionLayout layout {LayoutKind::textLeftPictureRight, PictureFit::margins, PictureCrop::fit};
    // The illustration without a picture comes first on purpose: it has to be passed over in
    // favour of the wide picture, the first that has one.
    const auto items = spread("sec_s", "Two pictures",
        {ExportDocument::Illustration {"No picture", std::nullopt},
            ExportDocument::Illustration {"Wide", pictures.wide()},
            ExportDocument::Illustration {"Tall", pictures.tall()}});
    const Layout laid = layoutOf(items, {{"sec_s", layout}}, a5Setup(false, 3));
    const LaidPage& picturePage = laid.pages[1];
    ASSERT_TRUE(picturePage.art);
    EXPECT_EQ(picturePage.art->image->name, "wide.png");
    EXPECT_EQ(picturePage.art->crop, PictureCrop::fit);
    // The slot is the whole text area even for PictureCrop::fit. The crop is only carried along
    // here and takes effect when the picture is drawn.
    EXPECT_EQ(picturePage.art->slot, laid.geometry.textArea(PageSide::verso));

    const auto inline_ = laid.pages[0].frame->pictures();
    // Only the tall picture counts as an inline picture. The illustration without one has nothing
    // to draw.
    ASSERT_EQ(inline_.size(), 1u);
    EXPECT_EQ(inline_[0].picture->picture.name, "tall.png");
    // An inline picture may take at most half the text height, which limits the tall one. The
    // small addition allows for rounding.
    EXPECT_LE(inline_[0].picture->height, 0.5 * laid.geometry.textHeight() + 1e-9);
}

TEST(Spreads, anIllustrationWithoutPictureShowsItsBriefCentredInTheTextBlock)
{
    const SectionLayout layout {LayoutKind::pictureLeftTextRight, PictureFit::bleed};
    // An empty caption drops the colon as well, leaving just the word in brackets.
    for (const auto& [caption, brief] : std::vector<std::pair<std::string, std::string>> {
             {"A gull on the rail", "[Illustration: A gull on the rail]"}, {"", "[Illustration]"}}) {
        const Layout laid
            = layoutOf(spread("sec_s", "", {ExportDocument::Illustration {caption, std::nullopt}}),
                {{"sec_s", layout}}, a5Setup(false, 3));
        const Art& art = *laid.pages[0].art;
        EXPECT_FALSE(art.image);
        ASSERT_TRUE(art.brief);
        EXPECT_EQ(art.brief->text->text().text(), brief);
        const Rect box = laid.geometry.textArea(PageSide::recto);
        EXPECT_DOUBLE_EQ(art.briefX, box.x);
        // The middle of the brief meets the middle of the text area, even though the layout asks
        // for bleed: the words must stay within the margins.
        EXPECT_NEAR(art.briefY + art.brief->height / 2, box.y + box.height / 2, 1e-9);
        // A brief counts as art, so the page is treated as bled just as a real picture would be.
        EXPECT_TRUE(laid.plan.pages[0].bleeds);
        // With nothing left for it, the text page has no frame.
        EXPECT_FALSE(laid.pages[1].frame);
    }

    // A spread without any illustration has an empty picture page.
    const Layout empty = layoutOf(spread("sec_s", "S", lines(1)), {{"sec_s", layout}}, a5Setup(false, 3));
    EXPECT_EQ(empty.plan.pages[0].content, Content::picture);
    EXPECT_FALSE(empty.pages[0].art);
    // Bleeding needs something to bleed. The layout is the same as above, but without art the page
    // is not marked as bled.
    EXPECT_FALSE(empty.plan.pages[0].bleeds);
}

TEST(Spreads, shortTextSitsWhereTheLayoutPutsIt)
{
    struct Case {
        TextPosition position;
        double factor;
    };
    // The factor is the share of the free height that goes above the text. With 300 points free,
    // third puts 100 above it, middle 150 and bottom all 300.
    for (const Case c : {Case {TextPosition::top, 0}, Case {TextPosition::third, 1.0 / 3},
             Case {TextPosition::middle, 0.5}, Case {TextPosition::bottom, 1}}) {
        const SectionLayout layout {
            LayoutKind::textLeftPictureRight, PictureFit::margins, PictureCrop::fill, c.position};
        const Layout laid = layoutOf(spread("sec_s", "S", lines(3)), {{"sec_s", layout}}, a5Setup(false, 3));
        const LaidPage& page = laid.pages[0];
        const double height = laid.geometry.textHeight();
        const double used = usedHeight(*page.frame, height);
        EXPECT_DOUBLE_EQ(page.offset, (height - used) * c.factor);
        if (c.position == TextPosition::bottom) {
            // The last line ends at most a point above the bottom margin.
            const double bottom = page.frame->baselines.back() + page.frame->lastDescent() + page.offset;
            // At the bottom the offset is the height minus the used height, so the gap measured
            // here is the amount by which usedHeight exceeds the end of the last line. It must be
            // neither negative, which would push text into the margin, nor more than a point.
            EXPECT_LE(height - bottom, 1.0);
            EXPECT_GE(height - bottom, 0.0);
        }
    }
}

TEST(Spreads, textTooLongIsShrunkByHalfPointsThenCutAndReported)
{
    const SectionLayout layout {
        LayoutKind::textLeftPictureRight, PictureFit::margins, PictureCrop::fill, TextPosition::top};
    // Gives just the overflow reports for a spread with that many one-line paragraphs at that body
    // size. An empty list means the text fits, if need be after shrinking.
    const auto overflowFor = [&](int count, std::int64_t fontSize) {
        ExportOptions options;
        options.fontSize = fontSize;
        return layoutOf(spread("sec_s", "Page 3", lines(count)), {{"sec_s", layout}}, a5Setup(false, 3), options)
            .plan.overflow;
    };
    // Find the fewest one-line paragraphs that do not fit even at 10 points (about twenty fit).
    int fits = 12;
    // The search below only climbs, so its starting count has to fit. Otherwise the number it ends
    // with would not be the last that fits.
    ASSERT_TRUE(overflowFor(fits, 12).empty());
    // Ends with fits as the largest count that gives no report, so fits + 1 is the first that
    // does. Searching for it keeps the test independent of the exact line height.
    while (overflowFor(fits + 1, 12).empty())
        ++fits;
    const auto oneOver = overflowFor(fits + 1, 12);
    ASSERT_EQ(oneOver.size(), 1u);
    // One paragraph beyond the limit is one line over at the smallest size allowed, 10 points for
    // a 12-point body. The explanation uses the singular for one line.
    EXPECT_EQ(oneOver[0],
        (PagePlan::Overflow {"sec_s", 1, 10,
            "The text of “Page 3” is 1 line too long for its page, even at 10 points. The rest is cut."}));
    // Two more paragraphs than before add two more lines, and the wording changes to the plural.
    const auto threeOver = overflowFor(fits + 3, 12);
    ASSERT_EQ(threeOver.size(), 1u);
    EXPECT_EQ(threeOver[0].linesOver, 3);
    EXPECT_NE(threeOver[0].explanation.find(" is 3 lines too long"), std::string::npos);

    // Text that fits at 10.5 or above is not reported; a 15-point body stops at 12.
    EXPECT_TRUE(overflowFor(fits, 12).empty());
    // 200 paragraphs are far too many at any allowed size, so the shrinking runs down to its lower
    // limit. That limit depends on the body size: 12 points here against 10 above.
    const auto large = overflowFor(200, 15);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_DOUBLE_EQ(large[0].fittedSize, 12);
    EXPECT_NE(large[0].explanation.find("even at 12 points"), std::string::npos);
}

TEST(Spreads, takePictureItemPrefersTheFirstIllustrationWithAPicture)
{
    const Pictures pictures;
    const Item noPicture = ExportDocument::Illustration {"None", std::nullopt};
    const Item withPicture = ExportDocument::Illustration {"Wide", pictures.wide()};
    const Item text = paragraph("Text");
    FixedSpread spread {"sec_s", {}, {text, noPicture, withPicture, text}, {"sec_s"}};
    auto [chosen, rest] = takePictureItem(spread);
    // The earlier illustration without a picture is skipped because a later one has a picture.
    EXPECT_EQ(chosen, withPicture);
    // Only the chosen item is taken out. The others keep their order, and the illustration passed
    // over stays with the text.
    EXPECT_EQ(rest, (std::vector<Item> {text, noPicture, text}));

    spread.items = {text, noPicture, text};
    std::tie(chosen, rest) = takePictureItem(spread);
    // With no picture anywhere, the first illustration is taken after all, so that its brief can
    // fill the picture page.
    EXPECT_EQ(chosen, noPicture);
    EXPECT_EQ(rest, (std::vector<Item> {text, text}));

    spread.items = {text};
    std::tie(chosen, rest) = takePictureItem(spread);
    // Text alone yields no item, and the rest is the full list unchanged.
    EXPECT_FALSE(chosen);
    EXPECT_EQ(rest, std::vector<Item> {text});
}

TEST(Spreads, spreadTextHasItsOwnStyles)
{
    ExportOptions options;
    options.fontSize = 18;
    const Look look = Look::fromOptions(options);
    // One item of each kind, at a body size of 18. The nested scene at the end has an empty title
    // and must add no paragraph, so the list gives ten.
    const std::vector<Item> items {sectionStart("sec_s", "Title *it*", 1, SectionKind::page),
        ExportDocument::Synopsis {"Syn"}, paragraph("Para"), ExportDocument::Subheading {2, "Sub"},
        ExportDocument::Standfirst {"Stand"}, ExportDocument::Quote {"Quote"},
        ExportDocument::PullQuote {"Pull"}, ExportDocument::Note {"Note"}, ExportDocument::SceneBreak {},
        ExportDocument::Illustration {"Gull", std::nullopt},
        sectionStart("sec_in", "", 2, SectionKind::scene), sectionEnd(), sectionEnd()};
    // Each string describes one paragraph and the runs of text in it. The emphasis in the title
    // makes a second run that is both bold and italic. The pull quote, the scene break and the
    // illustration's brief are centred although the layout aligns left.
    EXPECT_EQ(describe(spreadText(items, look, LayoutTextAlignment::left, 300, 400)),
        (std::vector<std::string> {
            R"(natural 0/15 0,0,0 x1.25 : "Title " Times New Roman 33 b "it" Times New Roman 33 b i)",
            R"(natural 0/12 0,0,0 x1.25 : "Syn" Times New Roman 18 i)",
            R"(natural 0/15 0,0,0 x1.25 : "Para" Times New Roman 18)",
            R"(natural 21/15 0,0,0 x1.25 : "Sub" Times New Roman 25.5 b)",
            R"(natural 0/18 0,0,0 x1.25 : "Stand" Times New Roman 21)",
            R"(natural 6/15 27,27,27 x1.25 : "Quote" Times New Roman 18)",
            R"(centred 12/18 27,27,27 x1.25 : "Pull" Times New Roman 22.5 i)",
            R"(natural 0/12 21,21,21 x1.25 : "[Author note: Note]" Times New Roman 18 i)",
            R"(centred 9/18 0,0,0 x1.25 : "* * *" Times New Roman 18)",
            R"(centred 9/15 27,27,27 x1.25 : "[Illustration: Gull]" Times New Roman 18 i)",
        }));
    // Index 2 is the plain paragraph, which followed the natural alignment above. Choosing centre
    // in the layout changes it.
    EXPECT_EQ(spreadText(items, look, LayoutTextAlignment::center, 300, 400).paragraphs()[2].style.alignment,
        TextAlignment::centred);
}

TEST(Spreads, aFilledPictureCoversItsSlotAndAFittedOneShowsWhole)
{
    const Pictures pictures;
    TemporaryFolder folder;
    // The picture is four times as wide as high and its slot is the text area. Filled, it is
    // scaled until it covers the height and its sides are cut off. Fitted, it is scaled to the
    // width and becomes a band a quarter as high as it is wide, with white above and below.
    for (const PictureCrop crop : {PictureCrop::fill, PictureCrop::fit}) {
        const SectionLayout layout {LayoutKind::pictureLeftTextRight, PictureFit::margins, crop};
        const auto document = spreadBook(
            spread("sec_s", "S", {paragraph("Text."), ExportDocument::Illustration {"", pictures.wide()}}),
            {{"sec_s", layout}});
        const auto pdf = folder / "crop.pdf";
        renderToFile(document, ExportOptions {}, a5Setup(false, 3), pdf);
        // Draws the first page alone. With -singlefile the output is named page.png, without a
        // page number, which is the name read next.
        commandOutput({"pdftoppm", "-r", "36", "-f", "1", "-l", "1", "-png", "-singlefile", pdf.string(),
            (folder / "page").string()});
        const auto page = ImageSupport::makeFileThumbnail(folder / "page.png", 10000);
        ASSERT_TRUE(page);
        // At 36 dpi a point is half a pixel; the text area's middle and a point just inside its top.
        const Rect area = Geometry::fromPageSetup(a5Setup(false, 3)).textArea(PageSide::recto);
        // Turns a point on the page into a pixel. PDF coordinates grow upwards and image rows
        // downwards, so y is taken from the sheet height of 612.29, which includes the bleed. The
        // point (200, 312.29), for example, is column 100 and row 150.
        const auto pixel = [&](double x, double y) {
            const auto column = static_cast<std::size_t>(x / 2);
            const auto row = static_cast<std::size_t>((612.29 - y) / 2);
            const std::size_t bands = page->hasAlpha ? 4 : 3;
            const auto* at = &page->pixels[(row * static_cast<std::size_t>(page->width) + column) * bands];
            return std::array<int, 3> {at[0], at[1], at[2]};
        };
        const std::array<int, 3> red {200, 20, 20};
        // A difference below 30 in each channel allows for rounding in drawing. Red and white
        // differ by 55 in the first channel and by 235 in the others, so they cannot be confused.
        const auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
            return std::abs(a[0] - b[0]) < 30 && std::abs(a[1] - b[1]) < 30 && std::abs(a[2] - b[2]) < 30;
        };
        EXPECT_TRUE(near(pixel(area.x + area.width / 2, area.y + area.height / 2), red));
        // Six points, or three pixels, below the top of the slot is where the two crops differ:
        // red when filled and white when fitted. The same distance to the left of the slot is
        // white in both, which for the filled picture shows that its overhanging sides are
        // clipped.
        const auto nearTop = pixel(area.x + area.width / 2, area.maxY() - 6);
        if (crop == PictureCrop::fill)
            EXPECT_TRUE(near(nearTop, red));
        else
            EXPECT_TRUE(near(nearTop, {255, 255, 255}));
        // Nothing is drawn outside the slot.
        EXPECT_TRUE(near(pixel(area.x - 6, area.y + area.height / 2), {255, 255, 255}));
    }
}

TEST(Spreads, picturesAreDecodedOnlyWhenDrawn)
{
    // A JPEG whose header is sound but whose data is cut short: laying out reads the header alone
    // and takes it for a picture; drawing finds it does not decode and shows the grey slot.
    PictureFixtures fixtures;
    fixtures.makeSolid("photo.jpg", 600, 400, {200, 20, 20});
    auto bytes = fixtures.read("photo.jpg");
    // Half the bytes keep the header at the front, with the size in it, but lose the end of the
    // image data.
    bytes.resize(bytes.size() / 2);
    const ExportDocument::Picture cut {
        "picture-001.jpg", std::make_shared<const std::vector<std::uint8_t>>(bytes), "image/jpeg", 600, 400};
    const SectionLayout layout {LayoutKind::pictureLeftTextRight, PictureFit::margins};
    const auto document
        = spreadBook(spread("sec_s", "", {paragraph("Text."), ExportDocument::Illustration {"", cut}}),
            {{"sec_s", layout}});
    // The function is qualified because the local variable named layout hides it.
    const Layout laid = PDFRenderer::layout(document, ExportOptions {}, a5Setup(false, 3));
    ASSERT_TRUE(laid.pages[0].art);
    // The picture has been accepted although its data is incomplete, so no decoding has taken
    // place by this point.
    EXPECT_TRUE(laid.pages[0].art->image);

    TemporaryFolder folder;
    // Drawing must not throw over the picture that fails to decode. The book is still written, and
    // only the slot shows the failure.
    renderToFile(document, ExportOptions {}, a5Setup(false, 3), folder / "cut.pdf");
    commandOutput({"pdftoppm", "-r", "36", "-f", "1", "-l", "1", "-png", "-singlefile",
        (folder / "cut.pdf").string(), (folder / "page").string()});
    const auto page = ImageSupport::makeFileThumbnail(folder / "page.png", 10000);
    ASSERT_TRUE(page);
    const Rect area = laid.geometry.textArea(PageSide::recto);
    // The middle of the text area, turned into a pixel as in the crop test: half a pixel to the
    // point, with rows counted from the top.
    const auto column = static_cast<std::size_t>((area.x + area.width / 2) / 2);
    const auto row = static_cast<std::size_t>((612.29 - area.y - area.height / 2) / 2);
    const std::size_t bands = page->hasAlpha ? 4 : 3;
    const auto* at = &page->pixels[(row * static_cast<std::size_t>(page->width) + column) * bands];
    // 0.92 * 255 is 234.6, and a tolerance of 3 keeps out both the white of the paper at 255 and
    // the picture's own 200. The same value in all three channels makes it grey; any of the
    // picture's red would pull green and blue far down.
    EXPECT_NEAR(at[0], 0.92 * 255, 3);
    EXPECT_NEAR(at[1], 0.92 * 255, 3);
    EXPECT_NEAR(at[2], 0.92 * 255, 3);
}

/*
 * Lays out a fixed spread as two successive pages, one for its picture and one for its text.
 * layoutSpread takes one illustration out of the items, then fills the pages in the order the
 * layout asks for. The remaining items become paragraphs of one styled text, which is shrunk step
 * by step until it fits its page, while the picture page gets a slot for the picture or a brief in
 * its place. Pages, page counts and overflow reports all go into the shared LayoutState, so
 * spreads must be laid out in book order.
 */
#include "export/pdf/Spreads.h"

#include "export/pdf/TextEngine.h"
#include "export/pdf/internal/FlowStyles.h"
#include "export/pdf/internal/ParagraphRuns.h"
#include "export/pdf/internal/PictureHeader.h"
#include "export/pdf/internal/SpreadLayout.h"
#include "export/pdf/internal/TypesetText.h"
#include "model/records/NumberText.h"

#include <algorithm>
#include <cmath>

namespace vellory::PDFRenderer {

namespace {

using Item = ExportDocument::Item;

TextAlignment spreadAlignment(LayoutTextAlignment alignment)
{
    return alignment == LayoutTextAlignment::center ? TextAlignment::centred : TextAlignment::natural;
}

// The table of a spread's text page: tighter than the book's flow, running text in the layout's
// alignment.
constexpr FlowStyles spreadStyles = [] {
    using enum RunTraits;
    return FlowStyles {
        .paragraph = {.after = 10, .points = 12, .traits = own},
        .synopsis = {.after = 8, .points = 12, .traits = italicInverted},
        .standfirst = {.after = 12, .points = 14, .traits = own},
        .quote = {.before = 4, .after = 10, .indent = 18, .points = 12, .traits = own},
        .pullQuote
        = {.centred = true, .before = 8, .after = 12, .indent = 18, .points = 15, .traits = italicInverted},
        .note = {.after = 8, .indent = 14, .points = 12, .traits = italicInverted},
        .illustration
        = {.centred = true, .before = 6, .after = 10, .indent = 18, .points = 12, .traits = italicInverted},
        .sceneBreak = {.centred = true, .before = 6, .after = 12, .points = 12, .traits = plain},
    };
}();

// The brief that stands in for a picture page's missing picture.
constexpr FlowBlockStyle pictureBriefStyle {
    .centred = true, .points = 10, .traits = RunTraits::italicInverted};

// The paragraph of one item on a spread's text page, or none for items that add nothing.
std::optional<StyledParagraph> spreadParagraph(const Item& item, const Look& look,
    LayoutTextAlignment alignment, double width, double height, const StyledText& textSoFar)
{
    // Replaces the alignment of the running styles. Headings take the layout's own value instead
    // and convert it themselves.
    const TextAlignment a = spreadAlignment(alignment);
    if (const auto* start = std::get_if<ExportDocument::SectionStart>(&item)) {
        // An untitled section adds no paragraph, so a heading after it can still count as the
        // first text on the page.
        if (start->title.empty())
            return std::nullopt;
        return spreadHeadingText(start->title, start->level, look, alignment, textSoFar);
    }
    if (const auto* subheading = std::get_if<ExportDocument::Subheading>(&item))
        return spreadHeadingText(subheading->text, subheading->level, look, alignment, textSoFar);
    if (const auto* paragraph = std::get_if<ExportDocument::Paragraph>(&item))
        return blockParagraph(paragraph->text, look, spreadStyles.paragraph.aligned(a));
    if (const auto* synopsis = std::get_if<ExportDocument::Synopsis>(&item))
        return blockParagraph(synopsis->text, look, spreadStyles.synopsis.aligned(a));
    if (const auto* standfirst = std::get_if<ExportDocument::Standfirst>(&item))
        return blockParagraph(standfirst->text, look, spreadStyles.standfirst.aligned(a));
    if (const auto* quote = std::get_if<ExportDocument::Quote>(&item))
        return blockParagraph(quote->text, look, spreadStyles.quote.aligned(a));
    if (const auto* pullQuote = std::get_if<ExportDocument::PullQuote>(&item))
        return blockParagraph(pullQuote->text, look, spreadStyles.pullQuote.aligned(a));
    if (const auto* note = std::get_if<ExportDocument::Note>(&item))
        return blockParagraph(authorNoteText(note->text), look, spreadStyles.note.aligned(a));
    if (std::holds_alternative<ExportDocument::SceneBreak>(item))
        return blockParagraph(sceneBreakText, look, spreadStyles.sceneBreak.aligned(a));
    if (const auto* illustration = std::get_if<ExportDocument::Illustration>(&item)) {
        if (illustration->picture) {
            // The picture is offered the full text width and half the text height, 250 points of
            // 500. When no run comes back, the placeholder below is used as for a missing picture.
            if (auto run = pictureRun(*illustration->picture, width, 0.5 * height))
                return run;
        }
        return blockParagraph(
            illustrationPlaceholder(illustration->caption), look, spreadStyles.illustration.aligned(a));
    }
    return std::nullopt; // a section's end
}

std::string linesText(std::int64_t count)
{
    return count == 1 ? "1 line" : std::to_string(count) + " lines";
}

// A spread with no text leaves the frame unset and the offset at 0.
struct TextPage {
    std::optional<TextFrame> frame;
    double offset = 0;
};

// The share of the unused height that goes above the text: with 120 points left over, third moves
// it down by 40 and bottom by 120.
double positionFactor(TextPosition position)
{
    switch (position) {
    case TextPosition::top:
        return 0;
    case TextPosition::third:
        return 1.0 / 3;
    case TextPosition::middle:
        return 0.5;
    case TextPosition::bottom:
        return 1;
    }
    return 0;
}

// The spread's text at the largest half-point size from the body size down to 80 % of it at
// which it fits its page; at the smallest, what does not fit is cut and reported.
TextPage textPage(const FixedSpread& spread, const std::vector<Item>& items, LayoutState& state,
    const Look& look, TextEngine& engine)
{
    const double width = state.geometry.textWidth();
    const double height = state.geometry.textHeight();
    const double base = 12 * look.scale;
    // Rounded up to a half point so that it never falls below 80 %: a base of 12 gives 9.6, so the
    // floor is 10 and the sizes tried are 12, 11.5, 11, 10.5 and 10.
    const double floor = std::ceil(2 * 0.8 * base) / 2;
    for (double size = base;; size -= 0.5) {
        // Only the scale changes, which takes headings and spacing down with the body text; the
        // families and line spacing stay. The text is built and typeset anew for each size because
        // its line breaks change too.
        Look shrunk = look;
        shrunk.scale = size / 12;
        StyledText text = spreadText(items, shrunk, spread.layout.textAlignment, width, height);
        if (text.length() == 0)
            return {};
        const auto typeset = engine.typeset(std::move(text), width);
        TextFrame frame = TextFrame::make(typeset, 0, height, TextFrame::Fill::atLeastOneLine);
        // Reaching the end of the text is not enough: atLeastOneLine places a line even when it is
        // too tall, and only overfull tells of that.
        if (frame.end() >= typeset->length() && !frame.overfull) {
            // Text using 380 of 500 points leaves 120 to share out above and below it.
            const double offset
                = (height - usedHeight(frame, height)) * positionFactor(spread.layout.textPosition);
            return {std::move(frame), offset};
        }
        // Goes on only while the next size is still allowed. With a floor of 10, size 10 fails
        // this test because 9.5 is below it, and the overflow is reported.
        if (size - 0.5 >= floor)
            continue;
        // Lines of an overfull frame count as too long although they were placed. The rest is
        // counted by setting it in a frame tall enough to take it: one overfull line with three
        // after it makes 4.
        const std::int64_t linesOver = static_cast<std::int64_t>(frame.overfull ? frame.lineCount() : 0)
            + static_cast<std::int64_t>(TextFrame::make(typeset, frame.end(), 100000).lineCount());
        // Keeps the report from speaking of 0 lines.
        const std::int64_t count = std::max<std::int64_t>(1, linesOver);
        state.overflow.push_back({spread.id, count, size,
            "The text of " + state.nameOf(spread.id, "the spread") + " is " + linesText(count)
                + " too long for its page, even at " + formatNumber(size) + " points. The rest is cut."});
        return {std::move(frame), 0};
    }
}

// Returns nothing when the spread has no illustration; otherwise the result holds either an image
// or a brief, never both.
std::optional<Art> pictureArt(const FixedSpread& spread, const std::optional<Item>& pictureItem,
    PageSide side, const LayoutState& state, const Look& look, TextEngine& engine)
{
    if (!pictureItem)
        return std::nullopt;
    const Geometry& geometry = state.geometry;
    const double b = geometry.bleed;
    const double w = geometry.trim.width;
    const double h = geometry.trim.height;
    Art art;
    art.crop = spread.layout.crop;
    // Slots count from the corner of the page with its bleed. For a 400 × 600 trim and a bleed of
    // 9, a facing verso gets x 0 to 409 and other pages 9 to 418, both 618 high, so the picture
    // stops at the fold. Without facing pages both sides use the second form.
    if (spread.layout.picture == PictureFit::margins)
        art.slot = geometry.textArea(side);
    else if (geometry.facing && side == PageSide::verso)
        art.slot = {0, 0, w + b, h + 2 * b}; // off the top, bottom and outer edges, up to the fold
    else
        art.slot = {b, 0, w + b, h + 2 * b};

    // std::get throws for any other kind of item, so the caller must pass what takePictureItem
    // chose.
    const auto& illustration = std::get<ExportDocument::Illustration>(*pictureItem);
    if (illustration.picture && isPlaceable(*illustration.picture)) {
        art.image = illustration.picture;
        return art;
    }
    // The brief stands in for the picture, centred in the text block whatever the fit.
    const Rect box = geometry.textArea(side);
    StyledParagraph brief = blockParagraph(illustrationPlaceholder(illustration.caption), look,
        pictureBriefStyle.aligned(TextAlignment::centred));
    StyledText text;
    text.append(std::move(brief));
    const auto typeset = engine.typeset(std::move(text), box.width);
    // Set once in a practically endless frame to learn its height, then again at that height or
    // the box's, whichever is less, so that the frame can be centred. In a box from y 50 with
    // height 500, a brief of 80 has its bottom at 50 + 250 - 40 = 260.
    const double natural = usedHeight(TextFrame::make(typeset, 0, 1e9), 1e9);
    const double briefHeight = std::min(natural, box.height);
    art.brief = TextFrame::make(typeset, 0, briefHeight, TextFrame::Fill::atLeastOneLine);
    art.briefX = box.x;
    art.briefY = box.y + box.height / 2 - briefHeight / 2;
    return art;
}

} // namespace

// Prefers the first illustration that has a picture, even if one without comes earlier, and falls
// back to the first of any kind. The others keep their order and stay in the text page's items. It
// works on a copy, so the spread itself is unchanged.
std::pair<std::optional<Item>, std::vector<Item>> takePictureItem(const FixedSpread& spread)
{
    std::vector<Item> rest = spread.items;
    auto chosen = std::find_if(rest.begin(), rest.end(), [](const Item& item) {
        const auto* illustration = std::get_if<ExportDocument::Illustration>(&item);
        return illustration != nullptr && illustration->picture.has_value();
    });
    if (chosen == rest.end())
        chosen = std::find_if(rest.begin(), rest.end(),
            [](const Item& item) { return std::holds_alternative<ExportDocument::Illustration>(item); });
    if (chosen == rest.end())
        return {std::nullopt, std::move(rest)};
    // Moved out before the erase, which invalidates the iterator.
    Item picture = std::move(*chosen);
    rest.erase(chosen);
    return {std::move(picture), std::move(rest)};
}

StyledText spreadText(const std::vector<Item>& items, const Look& look, LayoutTextAlignment alignment,
    double width, double height)
{
    StyledText text;
    for (const Item& item : items) {
        // Each paragraph is built against the text so far, which is how a heading knows whether
        // anything stands above it.
        if (auto paragraph = spreadParagraph(item, look, alignment, width, height, text))
            text.append(std::move(*paragraph));
    }
    return text;
}

StyledParagraph spreadHeadingText(std::string_view text, std::int64_t level, const Look& look,
    LayoutTextAlignment alignment, const StyledText& textSoFar)
{
    StyledParagraph paragraph;
    paragraph.runs = paragraphRuns(
        text, look, look.headingFamily, look.size(Look::headingFactor(level)), RunTraits::own);
    // Set after the runs are built, so that every run is bold whatever traits its own markup gave
    // it.
    for (StyledRun& run : paragraph.runs)
        run.font.bold = true;
    // A heading that opens the page gets no space above, so it starts at the top of the frame. Its
    // line height is capped: 1.5 becomes 1.25, while 1.15 stays.
    paragraph.style = {
        .alignment = spreadAlignment(alignment),
        .before = textSoFar.length() > 0 ? 14 * look.scale : 0,
        .after = 10 * look.scale,
        .lineHeightMultiple = std::min(look.lineHeight, 1.25),
    };
    return paragraph;
}

void layoutSpread(const FixedSpread& spread, const PageSetup& setup, LayoutState& state, const Look& look,
    const ExportOptions& options, TextEngine& engine)
{
    // An even number of pages so far would put the spread's first page on a recto and split the
    // pair over a leaf. After 4 pages a blank becomes the fifth, and the spread takes the sixth
    // and seventh. This reads spread.starts.back(), so starts must not be empty.
    if (setup.facingPages && state.pages.size() % 2 == 0)
        insertBlank(PagePlan::Blank::Reason::opensVerso, spread.starts.back(), state);
    auto [pictureItem, textItems] = takePictureItem(spread);
    const bool pictureFirst = spread.layout.kind == LayoutKind::pictureLeftTextRight;
    for (int place = 0; place < 2; ++place) {
        // True once in the two rounds: in the first when the picture goes left, in the second
        // otherwise.
        const bool isPicture = (place == 0) == pictureFirst;
        // Called for both pages, even when no folio is shown, so the sequence counts a bled
        // picture page too.
        const std::int64_t value = state.countPage();
        LaidPage page;
        page.info.number = state.nextNumber();
        page.info.side = pageSideForPage(page.info.number);
        page.info.sectionID = spread.id;
        // Only the first page lists the starts, or each section would appear to start twice.
        if (place == 0)
            page.info.starts = spread.starts;
        page.count = value;
        if (isPicture) {
            page.art = pictureArt(spread, pictureItem, page.info.side, state, look, engine);
            page.info.content = PagePlan::Page::Content::picture;
            // A brief counts as art too, so with the bleed fit its page has no folio either; a
            // page with no art at all keeps one.
            page.info.bleeds = page.art && spread.layout.picture == PictureFit::bleed;
            if (options.pageNumbers && !page.info.bleeds)
                page.info.folio = value;
        } else {
            // Can add an entry to the state's overflow when the text does not fit at its smallest
            // size.
            TextPage text = textPage(spread, textItems, state, look, engine);
            page.frame = std::move(text.frame);
            page.offset = text.offset;
            page.info.content = PagePlan::Page::Content::text;
            if (options.pageNumbers)
                page.info.folio = value;
        }
        state.add(std::move(page));
    }
}

} // namespace vellory::PDFRenderer

/*
 * Turns an export document into laid-out pages and the plan that describes them. Title pages come
 * first, then flow groups and fixed spreads in book order; text is typeset by the engine, cut into
 * frames by pour, and each frame is moved into a page of its own. LayoutState is shared by all the
 * steps: they append to state.pages and look back at it to see which side comes next and whether
 * an overfull stretch continues, so pages must be added in book order. The plan is assembled last,
 * from the finished pages.
 */
#include "export/InlineRun.h"
#include "export/pdf/BookMemory.h"
#include "export/pdf/Chunks.h"
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/Pouring.h"
#include "export/pdf/TextEngine.h"
#include "export/pdf/internal/LayoutState.h"
#include "export/pdf/internal/ParagraphRuns.h"
#include "export/pdf/internal/SpreadLayout.h"
#include "export/pdf/internal/TypesetText.h"
#include "model/records/NumberText.h"
#include "model/records/PageSetupRules.h"

#include <algorithm>

namespace vellory::PDFRenderer {

namespace {

using Content = PagePlan::Page::Content;

// The title, and the author under it, centred in heading type.
StyledText titleText(const ExportDocument& document, const Look& look)
{
    // Sizes and the gap below a line both follow the look's scale settings. Line height is capped
    // at 1.25, so a look set at 1.6 does not pull a title of several lines apart, while one set at
    // 1.1 keeps its value.
    const auto line = [&](std::string_view text, double points, double after) {
        StyledParagraph paragraph;
        paragraph.runs = paragraphRuns(text, look, look.headingFamily, look.size(points), RunTraits::own);
        paragraph.style
            = {TextAlignment::centred, 0, after * look.scale, 0, 0, 0, std::min(look.lineHeight, 1.25)};
        return paragraph;
    };
    StyledText text;
    text.append(line(document.title, 30, 14));
    if (!document.author.empty())
        text.append(line(document.author, 15, 8));
    return text;
}

std::string linesText(std::int64_t count, std::string_view one, std::string_view many)
{
    return count == 1 ? "1 line " + std::string(one) : std::to_string(count) + " lines " + std::string(many);
}

// The largest type on a frame's first line, the size that made it too tall.
double firstLineSize(const TextFrame& frame)
{
    // Runs are taken from the whole paragraph that holds the line; a paragraph without runs gives
    // 0.
    double size = 0;
    for (const StyledRun& run : frame.text->paragraphOf(frame.text->lines()[frame.firstLine]).runs)
        size = std::max(size, run.font.size);
    return size;
}

// A frame whose first line is taller than the text area still shows it, running past the margin;
// the plan says so, one entry for each stretch of such pages in one section.
void recordOverfull(const TextFrame& frame, LayoutState& state, const std::string& fallbackName)
{
    const std::string section = frame.sectionID().value_or("");
    const std::string name = state.nameOf(frame.sectionID(), fallbackName);
    // The frame's page must already be the last in state.pages, so the page before it is at size()
    // - 2. When that page was overfull too and the latest entry is for the same section, the entry
    // is replaced by one with a higher count: three such pages in a row leave a single entry for 3
    // lines. Any other page in between starts a new entry.
    std::int64_t count = 1;
    if (!state.overflow.empty() && state.overflow.back().sectionID == section && state.pages.size() >= 2
        && state.pages[state.pages.size() - 2].frame && state.pages[state.pages.size() - 2].frame->overfull) {
        count = state.overflow.back().linesOver + 1;
        state.overflow.pop_back();
    }
    state.overflow.push_back({section, count, firstLineSize(frame),
        linesText(count, "of ", "of ") + name + (count == 1 ? " is" : " are")
            + " too tall for the text area of its page and " + (count == 1 ? "runs" : "run")
            + " past the bottom margin. A smaller type size or smaller margins make room."});
}

void addTitlePages(const ExportDocument& document, const Look& look, LayoutState& state, TextEngine& engine)
{
    const double width = state.geometry.textWidth();
    const auto text = engine.typeset(titleText(document, look), width);
    // Title frames get about two thirds of the text height, so 600 points of text area leave 396.
    // A title that needs more continues on further title pages.
    for (TextFrame& frame : pour(text, 0.66 * state.geometry.textHeight())) {
        LaidPage page;
        page.info.number = state.nextNumber();
        page.info.side = pageSideForPage(page.info.number);
        page.info.content = Content::titlePage;
        // Read before the frame is moved away; recordOverfull then gets the frame from its new
        // place in state.pages.
        const bool overfull = frame.overfull;
        page.frame = std::move(frame);
        state.add(std::move(page));
        if (overfull)
            recordOverfull(*state.pages.back().frame, state, "the title");
    }
}

void addTextPages(const Group& group, const std::shared_ptr<const TypesetText>& text,
    const ExportOptions& options, LayoutState& state)
{
    const std::size_t length = text->length();
    for (TextFrame& frame : pour(text, state.geometry.textHeight())) {
        // Counted even when folios are switched off, because page.count keeps the value either
        // way. Title pages take a page number but not a count here.
        const std::int64_t value = state.countPage();
        LaidPage page;
        page.info.number = state.nextNumber();
        page.info.side = pageSideForPage(page.info.number);
        if (options.pageNumbers)
            page.info.folio = value;
        page.info.sectionID = frame.sectionID();
        // A section starting exactly where a frame ends belongs to the next page. The last frame
        // has no next page, so it also takes starts at the very end of the text: with 900 bytes of
        // text and a last frame of 600–900, a start at 900 is listed there.
        for (const Group::Start& start : group.starts) {
            if (start.location >= frame.start() && (start.location < frame.end() || frame.end() == length))
                page.info.starts.push_back(start.id);
        }
        page.info.content = Content::text;
        page.count = value;
        const bool overfull = frame.overfull;
        page.frame = std::move(frame);
        state.add(std::move(page));
        if (overfull)
            recordOverfull(*state.pages.back().frame, state, "the book");
    }
}

// Characters no installed face has, page by page, each once in the order they appear.
std::vector<PagePlan::MissingCharacters> missingCharacters(const std::vector<LaidPage>& pages)
{
    std::vector<PagePlan::MissingCharacters> missing;
    for (const LaidPage& page : pages) {
        std::string characters;
        const auto collect = [&](const std::optional<TextFrame>& frame) {
            if (!frame)
                return;
            // The list covers the whole text, which its frames share, so each page keeps just the
            // glyphs within its own range. A character missing on two pages is reported for both.
            for (const MissingGlyph& glyph : frame->text->missingGlyphs()) {
                if (glyph.offset >= frame->start() && glyph.offset < frame->end()
                    && characters.find(glyph.character) == std::string::npos)
                    characters += glyph.character;
            }
        };
        collect(page.frame);
        if (page.art)
            collect(page.art->brief);
        if (characters.empty())
            continue;
        missing.push_back({page.info.number, characters,
            "Page " + std::to_string(page.info.number) + " has characters that no installed font can show ("
                + characters + "); they print as empty boxes."});
    }
    return missing;
}

} // namespace

std::map<std::string, std::string> sectionNames(const ExportDocument& document)
{
    // Names to use in messages to the author: the title in quotation marks without its inline
    // marks, or the section's kind when the title is absent or empty.
    std::map<std::string, std::string> names;
    for (const ExportDocument::Item& item : document.items()) {
        const auto* start = std::get_if<ExportDocument::SectionStart>(&item);
        if (start == nullptr)
            continue;
        const auto title = document.sectionTitles.find(start->id);
        if (title != document.sectionTitles.end() && !title->second.empty())
            names[start->id] = "\u201C" + InlineRun::plainText(title->second) + "\u201D";
        else
            names[start->id] = "the untitled " + std::string(rawValue(start->kind));
    }
    return names;
}

Layout layout(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const ExportProgress& progress)
{
    // Held until layOut has returned its result; layOut does not create one itself.
    const BookMemory memory;
    return layOut(document, options, setup, nullptr, progress);
}

Layout layOut(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    PageSink sink, const ExportProgress& progress)
{
    const PageSetup page = normalized(setup);
    const Look look = Look::fromOptions(options);
    LayoutState state;
    state.sink = std::move(sink);
    state.progress = progress;
    state.geometry = Geometry::fromPageSetup(page);
    progress.advance(0, layingOut);
    state.names = sectionNames(document);
    const double width = state.geometry.textWidth();
    const double height = state.geometry.textHeight();
    TextEngine engine(document.language);

    if (document.titlePage)
        addTitlePages(document, look, state, engine);

    // The flow groups are set in book order as their pages are made, so the pages of those already
    // set can be drawn (when the sink draws them) before later ones are set.
    std::vector<Chunk> chunks
        = PDFRenderer::chunks(document.items(), document.layouts, look, width, 0.75 * height);
    std::vector<StyledText> texts;
    // Moving the texts out leaves the groups with only their starts to be read later. Spreads add
    // nothing to `texts`, so its indexes count groups alone: for group, spread, group, the second
    // group is text 1 although it is chunk 2. nextText follows that count below.
    for (Chunk& chunk : chunks) {
        if (auto* group = std::get_if<Group>(&chunk))
            texts.push_back(std::move(group->text));
    }
    const auto typesetting = engine.start(std::move(texts), width);

    std::size_t nextText = 0;
    for (std::size_t index = 0; index < chunks.size(); ++index) {
        progress.advance(double(index) / double(chunks.size()), layingOut);
        const Chunk& chunk = chunks[index];
        if (const auto* spread = std::get_if<FixedSpread>(&chunk)) {
            layoutSpread(*spread, page, state, look, options, engine);
            continue;
        }
        const Group& group = std::get<Group>(chunk);
        // An odd number of pages so far means the next would be a verso. After a single title
        // page, the blank becomes page 2 and the group opens on page 3. The blank is recorded
        // against the group's first section, if it has one.
        if (opensChaptersRecto(page) && state.pages.size() % 2 == 1) {
            std::optional<std::string> first;
            if (!group.starts.empty())
                first = group.starts.front().id;
            insertBlank(PagePlan::Blank::Reason::opensRecto, first, state);
        }
        addTextPages(group, typesetting->take(nextText++), options, state);
    }
    // A document without a title page or any content still yields a page.
    if (state.pages.empty())
        insertBlank(PagePlan::Blank::Reason::nothingToPrint, std::nullopt, state);

    Layout result;
    result.geometry = state.geometry;
    result.plan.page = page;
    for (const LaidPage& laid : state.pages)
        result.plan.pages.push_back(laid.info);
    result.plan.blanks = std::move(state.blanks);
    result.plan.overflow = std::move(state.overflow);
    // Has to come before state.pages is moved into the result, since it reads the frames.
    result.plan.missingCharacters = missingCharacters(state.pages);
    result.pages = std::move(state.pages);
    progress.report(1, layingOut);
    return result;
}

} // namespace vellory::PDFRenderer

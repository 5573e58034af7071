/*
 * Splits a document's items into chunks in reading order: groups of flowing text, and fixed
 * spreads for sections that have a layout. chunks() feeds a Chunker, which styles flowing items as
 * paragraphs of the open group; a section with a layout closes that group, and its items are
 * collected unstyled until its end. Ids of started sections wait in pending_ until there is a
 * place they can point at, and stack_ tells which section a paragraph belongs to. finish() must
 * come last, as it places the ids still waiting and closes the last group.
 */
#include "export/pdf/Chunks.h"

#include "export/pdf/internal/FlowStyles.h"
#include "export/pdf/internal/ParagraphRuns.h"
#include "export/pdf/internal/PictureHeader.h"

#include <algorithm>

namespace vellory::PDFRenderer {

namespace {

using Item = ExportDocument::Item;

// The book flow's table. With indented paragraphs, paragraphs run on without space between them and
// the other prose blocks are set off from them by 8 points above.
FlowStyles bookFlowStyles(const Look& look)
{
    using enum RunTraits;
    // The gap moves from one side to the other: an unindented look puts 8 points after a paragraph
    // and 0 before a quote, an indented one 0 after the paragraph and 8 before the quote.
    const double separated = look.indented ? 8 : 0;
    return {
        .paragraph = {.after = look.indented ? 0.0 : 8.0, .points = 12, .traits = own},
        .synopsis = {.before = separated, .after = 8, .points = 12, .traits = italicInverted},
        .standfirst = {.before = separated, .after = 12, .points = 14, .traits = own},
        .quote = {.before = separated, .after = 8, .indent = 28, .points = 12, .traits = own},
        .pullQuote
        = {.centred = true, .before = 10, .after = 16, .indent = 28, .points = 15, .traits = italicInverted},
        .note = {.before = separated, .after = 8, .indent = 14, .points = 12, .traits = italicInverted},
        .illustration
        = {.centred = true, .before = 8, .after = 14, .indent = 28, .points = 12, .traits = italicInverted},
        .sceneBreak = {.centred = true, .before = 10, .after = 18, .points = 12, .traits = plain},
    };
}

// The paragraph of a flowing item other than headings, pictures and section marks. Running text is
// justified where the look asks for it and the author broke no line.
StyledParagraph flowParagraph(const Item& item, const Look& look, bool previousWasParagraph)
{
    const FlowStyles styles = bookFlowStyles(look);
    const auto running = [&look](std::string_view written) { return justifiedUnlessBroken(look, written); };
    if (const auto* paragraph = std::get_if<ExportDocument::Paragraph>(&item)) {
        StyledParagraph styled
            = blockParagraph(paragraph->text, look, styles.paragraph.aligned(running(paragraph->text)));
        // Only a paragraph that directly follows another is indented; the first one after a
        // heading, quote or section mark starts flush left.
        if (look.indented && previousWasParagraph)
            styled.style.firstLineIndent = 18 * look.scale;
        return styled;
    }
    if (const auto* synopsis = std::get_if<ExportDocument::Synopsis>(&item))
        return blockParagraph(synopsis->text, look, styles.synopsis.aligned(running(synopsis->text)));
    if (const auto* standfirst = std::get_if<ExportDocument::Standfirst>(&item))
        return blockParagraph(standfirst->text, look, styles.standfirst.aligned(running(standfirst->text)));
    if (const auto* quote = std::get_if<ExportDocument::Quote>(&item))
        return blockParagraph(quote->text, look, styles.quote.aligned(running(quote->text)));
    if (const auto* pullQuote = std::get_if<ExportDocument::PullQuote>(&item))
        return blockParagraph(pullQuote->text, look, styles.pullQuote.aligned(running(pullQuote->text)));
    if (const auto* note = std::get_if<ExportDocument::Note>(&item))
        return blockParagraph(authorNoteText(note->text), look, styles.note.aligned(running(note->text)));
    if (const auto* illustration = std::get_if<ExportDocument::Illustration>(&item)) {
        const std::string brief = illustrationPlaceholder(illustration->caption);
        return blockParagraph(brief, look, styles.illustration.aligned(running(brief)));
    }
    // Whatever matched no branch above is set as a scene break, so a new kind of item needs a
    // branch of its own before this line.
    return blockParagraph(sceneBreakText, look, styles.sceneBreak.aligned(running(sceneBreakText)));
}

// A spread being collected: its items until its own end item closes it.
struct SpreadInProgress {
    FixedSpread spread;
    // Counts the open sections, the spread's own included. A start, a nested start and two ends
    // give 1, 2, 1, 0, and the spread closes at 0.
    int depth = 1;
};

class Chunker {
public:
    Chunker(const std::map<std::string, SectionLayout>& layouts, const Look& look, double pictureWidth,
        double pictureHeight)
        : layouts_(layouts)
        , look_(look)
        , pictureWidth_(pictureWidth)
        , pictureHeight_(pictureHeight)
    {
    }

    void add(const Item& item)
    {
        // An open spread takes each item before anything else looks at it, so a section nested in
        // it gets no layout lookup, heading or stack entry of its own. previousWasParagraph_ stays
        // false from the spread's start item, which leaves the first paragraph after the spread
        // unindented.
        if (spread_) {
            collect(item);
            return;
        }
        if (const auto* start = std::get_if<ExportDocument::SectionStart>(&item))
            startSection(*start, item);
        else if (std::holds_alternative<ExportDocument::SectionEnd>(item)) {
            // An end without an open section is ignored, since popping an empty vector is
            // undefined.
            if (!stack_.empty())
                stack_.pop_back();
        } else if (const auto* subheading = std::get_if<ExportDocument::Subheading>(&item))
            append(headingText(subheading->text, subheading->level, look_));
        else if (const auto* illustration = std::get_if<ExportDocument::Illustration>(&item))
            addIllustration(*illustration, item);
        else
            append(flowParagraph(item, look_, previousWasParagraph_));
        // Set only after the item has been handled, because flowParagraph() needs the flag to
        // describe the item before it.
        previousWasParagraph_ = std::holds_alternative<ExportDocument::Paragraph>(item);
    }

    std::vector<Chunk> finish() &&
    {
        // Sections that began after the last text have no paragraph to point at. With no open text
        // but an earlier chunk, their ids go to that chunk: in a group of 500 bytes they start at
        // 500, its very end, and in a spread they join its starts. Otherwise they go to the end of
        // the open group, which closeGroup() drops, ids and all, if it has no text.
        if (group_.text.empty() && !pending_.empty() && !chunks_.empty()) {
            Chunk& last = chunks_.back();
            if (auto* group = std::get_if<Group>(&last)) {
                for (std::string& id : pending_)
                    group->starts.push_back({std::move(id), group->text.length()});
            } else {
                auto& starts = std::get<FixedSpread>(last).starts;
                starts.insert(starts.end(), pending_.begin(), pending_.end());
            }
        } else {
            for (std::string& id : pending_)
                group_.starts.push_back({std::move(id), group_.text.length()});
            closeGroup(group_, chunks_);
        }
        return std::move(chunks_);
    }

private:
    void collect(const Item& item)
    {
        spread_->spread.items.push_back(item);
        if (std::holds_alternative<ExportDocument::SectionStart>(item))
            ++spread_->depth;
        else if (std::holds_alternative<ExportDocument::SectionEnd>(item))
            --spread_->depth;
        if (spread_->depth > 0)
            return;
        // The items now run from the section's start to its end, both included. The pop below
        // takes off the id that startSection() pushed, because this end item never reaches the
        // branch in add() that does so.
        chunks_.push_back(std::move(spread_->spread));
        spread_.reset();
        if (!stack_.empty())
            stack_.pop_back();
    }

    void startSection(const ExportDocument::SectionStart& start, const Item& item)
    {
        // The open group is closed first so that the text before the spread comes before it in the
        // chunks. Ids still waiting belong to sections that have placed nothing yet; they move to
        // the spread, ahead of its own id.
        if (const auto layout = layouts_.find(start.id); layout != layouts_.end()) {
            closeGroup(group_, chunks_);
            stack_.push_back(start.id);
            SpreadInProgress spread {{start.id, layout->second, {item}, std::move(pending_)}};
            spread.spread.starts.push_back(start.id);
            // A moved-from vector may hold anything, and ids left here would be recorded a second
            // time with the next paragraph.
            pending_.clear();
            spread_ = std::move(spread);
            return;
        }
        // Closing an empty group adds no chunk, so several such starts in a row make no blank
        // ones. The waiting ids are not in the group yet and carry over to the next.
        if (start.newPage)
            closeGroup(group_, chunks_);
        // Both lists are filled before the heading is appended, so that the heading is the
        // section's starting point and bears its id. Without a title the id waits for whatever is
        // placed next.
        stack_.push_back(start.id);
        pending_.push_back(start.id);
        if (!start.title.empty())
            append(headingText(start.title, start.level, look_));
    }

    void addIllustration(const ExportDocument::Illustration& illustration, const Item& item)
    {
        // An illustration without a picture, or with one that pictureRun() refuses, falls through
        // to its placeholder text.
        if (illustration.picture) {
            if (auto run = pictureRun(*illustration.picture, pictureWidth_, pictureHeight_)) {
                append(std::move(*run));
                return;
            }
        }
        append(flowParagraph(item, look_, previousWasParagraph_));
    }

    void append(StyledParagraph paragraph)
    {
        appendParagraph(std::move(paragraph), group_, pending_, stack_);
    }

    // Held by reference: the caller's map and look must outlive the chunker, which chunks()
    // ensures by keeping it within one call.
    const std::map<std::string, SectionLayout>& layouts_;
    const Look& look_;
    double pictureWidth_;
    double pictureHeight_;
    std::vector<Chunk> chunks_;
    Group group_;
    std::vector<std::string> pending_;
    std::vector<std::string> stack_;
    bool previousWasParagraph_ = false;
    std::optional<SpreadInProgress> spread_;
};

} // namespace

std::vector<Chunk> chunks(const std::vector<ExportDocument::Item>& items,
    const std::map<std::string, SectionLayout>& layouts, const Look& look, double pictureWidth,
    double pictureHeight)
{
    Chunker chunker(layouts, look, pictureWidth, pictureHeight);
    for (const Item& item : items)
        chunker.add(item);
    // A spread still open when the items run out is dropped: the document builder ends every section.
    return std::move(chunker).finish();
}

StyledParagraph headingText(std::string_view text, std::int64_t level, const Look& look)
{
    const double size = look.size(Look::headingFactor(level));
    StyledParagraph paragraph;
    for (StyledRun& run : paragraphRuns(text, look, look.headingFamily, size, RunTraits::own)) {
        run.font.bold = true;
        // From level 5 on the heading is italic, and a run marked italic within it turns upright
        // so that it still stands out; on levels 1 to 4 the marks apply as written.
        run.font.italic = (level >= 5) != run.font.italic;
        paragraph.runs.push_back(std::move(run));
    }
    // Line height is capped for headings: a look with 1.5 sets them at 1.25, one with 1.1 keeps
    // 1.1.
    paragraph.style = {
        .alignment = TextAlignment::natural,
        .before = (level == 1 ? 26 : 18) * look.scale,
        .after = 8 * look.scale,
        .lineHeightMultiple = std::min(look.lineHeight, 1.25),
    };
    paragraph.keepWithNext = true;
    return paragraph;
}

std::optional<StyledParagraph> pictureRun(
    const ExportDocument::Picture& picture, double maxWidth, double maxHeight)
{
    if (!isPlaceable(picture))
        return std::nullopt;
    // Pictures are recorded in pixels and printed at 144 per inch, shrunk to fit and never enlarged.
    const double naturalWidth = static_cast<double>(picture.width) / 2;
    const double naturalHeight = static_cast<double>(picture.height) / 2;
    // The smallest of the three ratios keeps the proportions. A picture of 1200 by 800 pixels is
    // naturally 600 by 400 points; in a space of 450 by 600 the ratios are 1, 0.75 and 1.5, so it
    // is placed at 450 by 300.
    const double scale = std::min({1.0, maxWidth / naturalWidth, maxHeight / naturalHeight});
    auto placed = std::make_shared<PlacedPicture>(
        PlacedPicture {picture, naturalWidth * scale, naturalHeight * scale});
    StyledParagraph paragraph;
    // U+FFFC, the object replacement character, holds the picture's place in the text, so a
    // picture goes through the same append path as a paragraph.
    paragraph.runs.push_back({"\uFFFC", FontSpec {"Times New Roman", 12, false, false}, std::move(placed)});
    paragraph.style
        = {.alignment = TextAlignment::centred, .before = 10, .after = 16, .lineHeightMultiple = 1};
    return paragraph;
}

void appendParagraph(StyledParagraph paragraph, Group& group, std::vector<std::string>& pending,
    const std::vector<std::string>& sectionStack)
{
    // The separating line feed is counted by StyledText::append, before the paragraph's first byte.
    const std::size_t location = group.text.empty() ? 0 : group.text.length() + 1;
    // All waiting sections get the same position, that of this paragraph: 0 in an empty group, 101
    // after 100 bytes of text, where byte 100 is the line feed.
    for (std::string& id : pending)
        group.starts.push_back({std::move(id), location});
    pending.clear();
    // The last entry is the innermost open section; outside any section the paragraph's id is left
    // as it came.
    if (!sectionStack.empty())
        paragraph.sectionID = sectionStack.back();
    group.text.append(std::move(paragraph));
}

void closeGroup(Group& group, std::vector<Chunk>& chunks)
{
    // An empty text records nothing worth keeping; its starts go with it.
    if (group.text.length() > 0)
        chunks.push_back(std::move(group));
    // Callers go on filling the same group, so it must be empty again after the move, with no
    // starts left from the chunk just closed.
    group = {};
}

} // namespace vellory::PDFRenderer

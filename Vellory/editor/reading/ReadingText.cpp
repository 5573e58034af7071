/*
 * Turns a section tree into one styled text document and a list of where its pictures stand. A
 * builder walks the tree depth first and appends through a single cursor that stays at the end of
 * the text, so the order of calls is the order of reading. Each piece opens its paragraph first
 * and inserts its characters after. The space below a paragraph waits in a field until the next
 * one opens, and the outermost margins are settled once the walk is over. Names are tinted in a
 * second pass over a block's inserted text, as a name may run across differently styled spans.
 */
#include "editor/reading/ReadingText.h"

#include "core/EditorSettings.h"
#include "editor/blocks/NameHighlighter.h"
#include "editor/reading/ReadingDocument.h"
#include "editor/reading/ReadingFonts.h"
#include "editor/reading/ReadingLinks.h"
#include "editor/reading/ReadingPictures.h"
#include "model/markup/InlineMarkdown.h"
#include "model/search/Mentions.h"
#include "widgets/Palette.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vellory::app::ReadingText {

namespace {

// A paragraph's look: the space above and below it (points), the space added below each of its
// lines, its indent and alignment.
struct Paragraph {
    qreal before = 0;
    qreal after = 16;
    qreal lineSpacing = 0;
    qreal indent = 0;
    Qt::Alignment alignment = Qt::AlignLeading;
};

QFont withSpacing(QFont font, qreal spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// All font properties are set, so a run carries its whole font and takes nothing from the
// document's default font.
QTextCharFormat charFormat(const QFont& font, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    return format;
}

// Line breaks that would end a paragraph, as the line separator that does not.
QString keptInOneParagraph(QString text)
{
    // QTextCursor::insertText starts a new block at either of these characters, and that block
    // would bypass startParagraph(). One character replaces one, so offsets into the text stay
    // valid for tintNames().
    text.replace(QChar(u'\n'), QChar::LineSeparator);
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    return text;
}

// Good for one build() only, which moves the text and the places out. The document is held by
// reference and has to outlive the builder.
class Builder {
public:
    Builder(const ReadingDocument& document, ReadingPictures* pictures)
        : document_(document)
        , pictures_(pictures)
        , text_(std::make_unique<QTextDocument>())
        , cursor_(text_.get())
        , linkColor_(Palette::widgetPalette().color(QPalette::Link))
    {
        text_->setUndoRedoEnabled(false);
        text_->setDocumentMargin(0);
        // Without highlighting or entries matcher_ stays null, and tintNames() returns at once.
        // Should an id occur twice, emplace keeps the kind of the first.
        if (document.settings.highlightNames && !document.entries.empty()) {
            matcher_ = Mentions::matcher(document.entries);
            for (const auto& entry : document.entries)
                kinds_.emplace(entry.id, entry.kind);
        }
    }

    Made build()
    {
        cursor_.beginEditBlock();
        if (document_.section)
            section(*document_.section, 0);
        // startParagraph() puts the space after a paragraph into the next one's top margin. The
        // last paragraph has no next one, so its space becomes its bottom margin here. When
        // nothing was inserted there are no margins to settle.
        if (started_) {
            auto last = cursor_.blockFormat();
            last.setBottomMargin(previousAfter_);
            cursor_.setBlockFormat(last);
            auto root = text_->rootFrame()->frameFormat();
            root.setTopMargin(firstBefore_);
            text_->rootFrame()->setFrameFormat(root);
        }
        cursor_.endEditBlock();
        return {std::move(text_), std::move(places_)};
    }

private:
    // A section's own blocks come before its children. The starting section has depth 0 and gets
    // no heading, its children have depth 1. Dismissed names count for the blocks of their own
    // section and are not handed down to the children.
    void section(const Section& section, int depth)
    {
        if (depth > 0)
            headings(section, depth);
        for (const auto& block : section.blocks)
            this->block(block, section.dismissedEntryIDs);
        for (const auto& child : section.children)
            this->section(child, depth + 1);
    }

    // A paragraph of its own for the next piece. Qt takes the larger of two neighbours' margins and
    // drops the first paragraph's top margin, so each paragraph's top margin carries both the space
    // after the one above and its own space before, and the frame carries the first one's.
    void startParagraph(const Paragraph& paragraph, const QTextCharFormat& format)
    {
        QTextBlockFormat block;
        block.setAlignment(paragraph.alignment);
        block.setLeftMargin(paragraph.indent);
        // LineDistanceHeight adds to the natural line height; at 0 the format is left at single
        // spacing.
        if (paragraph.lineSpacing > 0)
            block.setLineHeight(paragraph.lineSpacing, QTextBlockFormat::LineDistanceHeight);
        // A new QTextDocument already holds one empty block. The first piece takes it over, as
        // inserting a block would leave a blank paragraph at the top.
        if (!started_) {
            started_ = true;
            firstBefore_ = paragraph.before;
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(format);
        } else {
            // A body paragraph (16 after) followed by a subsection's kind line (22 before) gives a
            // top margin of 38.
            block.setTopMargin(previousAfter_ + paragraph.before);
            cursor_.insertBlock(block, format);
        }
        previousAfter_ = paragraph.after;
    }

    // Two paragraphs: the kind in small capitals-style lettering, then the title 6 points below
    // it. Their sizes are passed on directly, not through scaled(), unlike those of the blocks'
    // text.
    void headings(const Section& section, int depth)
    {
        const auto kindLine = QString::fromUtf8(label(section.kind)).toUpper();
        const auto kindFormat
            = charFormat(withSpacing(readingSansFont(10, QFont::DemiBold), 0.8), Palette::muted());
        startParagraph({.before = 22, .after = 6}, kindFormat);
        cursor_.insertText(kindLine, kindFormat);

        // The letter spacing shrinks with the size: -0.48 at 24 for direct children, -0.38 at 19
        // for anything deeper.
        const int size = depth == 1 ? 24 : 19;
        const auto titleFormat
            = charFormat(withSpacing(readingSansFont(size, QFont::DemiBold), -0.02 * size), Palette::ink());
        startParagraph({.before = 0, .after = 16}, titleFormat);
        cursor_.insertText(keptInOneParagraph(QString::fromStdString(section.displayTitle())), titleFormat);
    }

    int scaled(double base) const { return EditorSettings::scaledSize(base, document_.settings.fontSize); }

    QFont editorFont(double base) const { return platformFont(document_.settings.font, scaled(base)); }

    // Follows the font size setting but not the chosen font: headings and pull quotes keep this
    // serif face whatever the body is set in.
    QFont displayFont(double base) const
    {
        QFont font = serifVariant(screenFont(EditorFont::sanFrancisco, scaled(base)));
        font.setWeight(QFont::Medium);
        return font;
    }

    void block(const Block& block, const std::vector<std::string>& dismissed)
    {
        // Each kind differs only in its font and paragraph values, apart from scene breaks and
        // pictures. There is no default case, so a kind added to BlockKind without a case here
        // would put nothing in the text.
        switch (block.kind) {
        case BlockKind::paragraph:
            inlineText(block, dismissed, editorFont(16), {.lineSpacing = 5});
            return;
        case BlockKind::heading:
            inlineText(block, dismissed, displayFont(22), {});
            return;
        case BlockKind::standfirst:
            inlineText(block, dismissed, editorFont(19), {.lineSpacing = 4});
            return;
        case BlockKind::quote:
            inlineText(block, dismissed, fontAddingTraits(editorFont(16), true, false),
                {.lineSpacing = 5, .indent = 16});
            return;
        case BlockKind::pullQuote:
            inlineText(block, dismissed, fontAddingTraits(displayFont(20), true, false),
                {.before = 10, .after = 26, .alignment = Qt::AlignHCenter});
            return;
        // The mark is fixed; whatever text the block holds is not read.
        case BlockKind::sceneBreak: {
            const auto format = charFormat(withSpacing(readingSansFont(13, QFont::Medium), 4), Palette::muted());
            startParagraph({.before = 6, .after = 22, .alignment = Qt::AlignHCenter}, format);
            cursor_.insertText(QStringLiteral("* * *"), format);
            return;
        }
        case BlockKind::illustration:
            picture(block);
            return;
        case BlockKind::note:
            return;
        }
    }

    void inlineText(const Block& block, const std::vector<std::string>& dismissed, const QFont& font,
        const Paragraph& paragraph)
    {
        // Carriage returns end lines as newlines do; each becomes one line separator below.
        std::string source(block.text.str());
        // The \r of a \r\n pair is dropped and a lone or final \r becomes \n, so "a\r\nb\rc" turns
        // into "a\nb\nc". This runs before parsing, so that the spans and the plain text below
        // come from the same source.
        if (source.find('\r') != std::string::npos) {
            std::string cleaned;
            cleaned.reserve(source.size());
            for (std::size_t i = 0; i < source.size(); ++i)
                if (source[i] != '\r')
                    cleaned += source[i];
                else if (i + 1 >= source.size() || source[i + 1] != '\n')
                    cleaned += '\n';
            source = std::move(cleaned);
        }
        const auto spans = parseInlineMarkdown(source);
        const auto plain = plainText(spans);
        // Returning before startParagraph() keeps an empty block from leaving a blank line and its
        // margins behind.
        if (plain.empty())
            return;
        const auto base = charFormat(font, Palette::ink());
        startParagraph(paragraph, base);
        // Taken after the paragraph is opened, since the block separator moves the cursor too.
        // Match offsets in the plain text are added to this position.
        const int start = cursor_.position();
        for (const auto& span : spans)
            cursor_.insertText(keptInOneParagraph(QString::fromStdString(span.text)), spanFormat(base, font, span.style));
        tintNames(plain, dismissed, start, cursor_.position());
    }

    QTextCharFormat spanFormat(const QTextCharFormat& base, const QFont& font, const InlineStyle& style)
    {
        // Starts from the paragraph's format, so a span without any style looks like the text
        // around it. Code comes before emphasis: a span that is both gets the plain mono font.
        // Strikethrough and links are added to either.
        QTextCharFormat format = base;
        if (style.code) {
            // A 16 pixel font gives 14.4, rounded to 14. pixelSize() is -1 for a font sized in
            // points, so the fonts passed in have to be sized in pixels.
            QFont mono = screenFont(EditorFont::mono, static_cast<int>(std::lround(0.9 * font.pixelSize())));
            format.setFont(mono, QTextCharFormat::FontPropertiesAll);
        } else if (style.emphasis || style.strong) {
            format.setFont(fontAddingTraits(font, style.emphasis, style.strong), QTextCharFormat::FontPropertiesAll);
        }
        if (style.strikethrough)
            format.setFontStrikeOut(true);
        if (!style.link.empty()) {
            const auto url = ReadingLinks::linkTarget(QString::fromStdString(style.link));
            // A target that is not accepted leaves the span as ordinary text, with neither anchor
            // nor link colour.
            if (url.isValid()) {
                format.setAnchor(true);
                format.setAnchorHref(url.toString(QUrl::FullyEncoded));
                format.setFontUnderline(true);
                format.setForeground(linkColor_);
                format.setToolTip(url.toDisplayString());
            }
        }
        return format;
    }

    // Works through a cursor of its own, so that cursor_ stays at the end for the next piece.
    // Ranges count UTF-16 units, as QTextCursor positions do, and are cut off at the end of the
    // block's text.
    void tintNames(const std::string& text, const std::vector<std::string>& dismissed, int start, int end)
    {
        if (!matcher_)
            return;
        QTextCursor tint(text_.get());
        matcher_->forEachMatch(text, [&](UTF16Range range, const std::vector<std::string>& owners) {
            // The first owner not dismissed for this section decides; one deleted meanwhile tints nothing.
            const auto owner = std::find_if(owners.begin(), owners.end(),
                [&](const std::string& id) { return std::find(dismissed.begin(), dismissed.end(), id) == dismissed.end(); });
            if (owner == owners.end())
                return;
            const auto kind = kinds_.find(*owner);
            if (kind == kinds_.end())
                return;
            tint.setPosition(std::min(end, start + static_cast<int>(range.start)));
            tint.setPosition(std::min(end, start + static_cast<int>(range.end)), QTextCursor::KeepAnchor);
            QTextCharFormat background;
            background.setBackground(NameHighlighter::tint(kind->second));
            // Merging sets the background alone; the fonts, link colours and anchors under the
            // name remain.
            tint.mergeCharFormat(background);
        });
    }

    void picture(const Block& block)
    {
        const auto file = document_.pictures.find(block.id);
        if (!pictures_ || file == document_.pictures.end())
            return;
        const auto name = QString::fromStdString(file->second.string());
        const auto size = pictures_->size(name);
        // A picture whose size is not known yet passes this test and gets its place now. One known
        // to have no width is left out like an unreadable one.
        if (size.state == ReadingPictures::State::unreadable
            || (size.state == ReadingPictures::State::known && size.size.width() <= 0))
            return;
        QTextCharFormat format;
        format.setObjectType(pictureObjectType);
        format.setProperty(pictureFileProperty, name);
        // The line is as tall as the picture: the character's own font adds almost no descent.
        format.setFont(pictureFont(), QTextCharFormat::FontPropertiesAll);
        startParagraph({}, format);
        // Recorded before the insertion, so the position is that of the picture's character itself
        // and can be used to mark just that character for layout.
        places_.push_back({cursor_.position(), name});
        cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }

    static QFont pictureFont()
    {
        QFont font;
        font.setPixelSize(1);
        return font;
    }

    const ReadingDocument& document_;
    ReadingPictures* pictures_;
    // Declared before cursor_, which is constructed from it.
    std::unique_ptr<QTextDocument> text_;
    QTextCursor cursor_;
    QColor linkColor_;
    std::shared_ptr<const Mentions::Matcher> matcher_;
    std::unordered_map<std::string, EntryKind> kinds_;
    std::vector<PicturePlace> places_;
    // Stays false when no block yields any text; the document is then left as its single empty
    // block.
    bool started_ = false;
    qreal firstBefore_ = 0;
    // The space owed below the latest paragraph, paid by the next startParagraph() or by build().
    qreal previousAfter_ = 0;
};

} // namespace

Made make(const ReadingDocument& document, ReadingPictures* pictures)
{
    return Builder(document, pictures).build();
}

} // namespace vellory::app::ReadingText

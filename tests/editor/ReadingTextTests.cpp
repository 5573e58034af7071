/*
 * Builds reading texts from small hand-made sections and checks the resulting QTextDocument: its
 * paragraphs and their order, fonts, links, name tints and pictures. A section goes through
 * readingDocumentOf, which adds entries and settings, then through ReadingText::make, and the
 * checks find a passage by a piece of its text. The picture source may be null where no picture is
 * expected. Two parameterized tests run one body over many block sizes and inline marks, and a few
 * checks call the font and picture helpers directly.
 */
#include "editor/blocks/NameHighlighter.h"
#include "editor/kit/ReadingKit.h"
#include "editor/reading/ReadingFonts.h"
#include "editor/reading/ReadingPictureHandler.h"
#include "widgets/Palette.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace {

using namespace vellory;
using namespace vellory::app;
using namespace editortest;

// A line break inside a paragraph is this character in a QTextDocument. A plain newline would
// stand for a new paragraph.
const QString lineSeparator = QString(QChar::LineSeparator);

Section scene(std::string id, std::string title, std::vector<Block> blocks)
{
    return Section {.id = std::move(id), .title = std::move(title), .kind = SectionKind::scene, .blocks = std::move(blocks)};
}

// A chapter with its own paragraph, a note and an empty paragraph, then two scenes; the second
// holds a scene with an illustration without picture.
Section chapter()
{
    Section chapter {.id = "sec_chapter1", .title = "The Last Crossing", .kind = SectionKind::chapter};
    chapter.blocks = {readingBlock("blk_a", "The ferry left at nine."),
        readingBlock("blk_note", "Check the timetable.", BlockKind::note), readingBlock("blk_empty", ""),
        readingBlock("blk_soft", "First line\nsecond line")};
    auto first = scene("sec_scene1", "Harbour", {readingBlock("blk_b", "She counted twice.")});
    auto second = scene("sec_scene2", "", {readingBlock("blk_c", "Twelve coats.")});
    auto deeper = scene("sec_scene3", "Below deck",
        {readingBlock("blk_ill", "Mara at the wheel at night.", BlockKind::illustration),
            readingBlock("blk_d", "Salt on the glass.")});
    // Filled from the inside out, because the braces copy: second must have its child before
    // chapter takes its copy of second.
    second.children = {deeper};
    chapter.children = {first, second};
    return chapter;
}

TEST(ReadingText, readsTheSectionThenEachSubsectionUnderItsHeadings)
{
    // The chapter's own title, the note, the empty paragraph and the illustration without a
    // picture leave no trace. Each scene opens with a kind line and its title, and the scene
    // without a title reads "Untitled scene".
    const auto made = ReadingText::make(readingDocumentOf(chapter()), nullptr);
    EXPECT_EQ(paragraphs(*made.text),
        (std::vector<QString> {"The ferry left at nine.", "First line" + lineSeparator + "second line", "SCENE",
            "Harbour", "She counted twice.", "SCENE", "Untitled scene", "Twelve coats.", "SCENE", "Below deck",
            "Salt on the glass."}));

    const auto kindLine = formatAt(*made.text, "SCENE");
    EXPECT_EQ(QFontInfo(kindLine.font()).family(), "Geist");
    EXPECT_EQ(kindLine.font().weight(), QFont::DemiBold);
    EXPECT_EQ(kindLine.font().pixelSize(), 10);
    // The expected spacings are shares of the font size: 0.08 of 10 here, and -0.02 of 24 and of
    // 19 for the titles below. The tolerance covers rounding in the font.
    EXPECT_NEAR(kindLine.font().letterSpacing(), 0.8, 0.02);
    EXPECT_EQ(kindLine.foreground().color(), Palette::muted());
    EXPECT_EQ(formatAt(*made.text, "Harbour").font().pixelSize(), 24);
    EXPECT_NEAR(formatAt(*made.text, "Harbour").font().letterSpacing(), -0.48, 0.02);
    // This scene lies inside another one, a level deeper than Harbour, so its title is smaller: 19
    // against 24.
    EXPECT_EQ(formatAt(*made.text, "Below deck").font().pixelSize(), 19);
    EXPECT_NEAR(formatAt(*made.text, "Below deck").font().letterSpacing(), -0.38, 0.02);
}

TEST(ReadingText, aSectionNotInTheProjectReadsAsNothing)
{
    // The id is given but the document has no section to match it. The result is still a valid,
    // empty text and not a null one.
    ReadingDocument document {.sectionID = "sec_gone0000"};
    EXPECT_TRUE(ReadingText::make(document, nullptr).text->isEmpty());
}

// One editor size and the pixel sizes that the kinds of block text should have with it.
struct SizeCase {
    double editorSize;
    int paragraph;
    int heading;
    int standfirst;
    int pullQuote;
};

class ReadingSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ReadingSizes, blockTextFollowsTheEditorSizeAndHeadingsDoNot)
{
    const auto& sizes = GetParam();
    Section section {.id = "sec_sizes000", .kind = SectionKind::chapter};
    // The scene break has no text of its own and still reads as three asterisks, whereas an empty
    // paragraph is left out.
    section.blocks = {readingBlock("blk_p", "Paragraph"), readingBlock("blk_h", "Heading", BlockKind::heading),
        readingBlock("blk_s", "Standfirst", BlockKind::standfirst),
        readingBlock("blk_q", "Pull quote", BlockKind::pullQuote), readingBlock("blk_x", "", BlockKind::sceneBreak)};
    section.children = {scene("sec_child000", "Title", {})};
    const auto made = ReadingText::make(
        readingDocumentOf(section, {}, ReadingSettings {.fontSize = sizes.editorSize}), nullptr);
    const auto& text = *made.text;
    EXPECT_EQ(formatAt(text, "Paragraph").font().pixelSize(), sizes.paragraph);
    EXPECT_EQ(formatAt(text, "Heading").font().pixelSize(), sizes.heading);
    EXPECT_EQ(QFontInfo(formatAt(text, "Heading").font()).family(), "DejaVu Serif");
    EXPECT_EQ(formatAt(text, "Standfirst").font().pixelSize(), sizes.standfirst);
    EXPECT_EQ(formatAt(text, "Pull quote").font().pixelSize(), sizes.pullQuote);
    // These asterisks and the title below keep 13 and 24 pixels in every case, as the values are
    // not taken from the parameter.
    EXPECT_EQ(formatAt(text, "* * *").font().pixelSize(), 13);
    EXPECT_EQ(formatAt(text, "Title").font().pixelSize(), 24);

    const auto paragraph = paragraphWith(text, "Paragraph").blockFormat();
    // This type adds a distance between lines instead of scaling them. It is 5 pixels at each
    // tested editor size.
    EXPECT_EQ(paragraph.lineHeightType(), QTextBlockFormat::LineDistanceHeight);
    EXPECT_DOUBLE_EQ(paragraph.lineHeight(), 5);
    EXPECT_EQ(paragraphWith(text, "Pull quote").blockFormat().alignment(), Qt::AlignHCenter);
}

// The expected values match 1.4, 1.2 and 1.25 times the editor size, rounded to whole pixels. For
// 11 that is 15.4, 13.2 and 13.75, so 15, 13 and 14.
INSTANTIATE_TEST_SUITE_P(ReadingText, ReadingSizes,
    ::testing::Values(SizeCase {16, 16, 22, 19, 20}, SizeCase {11, 11, 15, 13, 14}, SizeCase {12, 12, 17, 14, 15},
        SizeCase {20, 20, 28, 24, 25}, SizeCase {36, 36, 50, 43, 45}));

TEST(ReadingText, quotesAreIndentedAndAskForTheItalicFace)
{
    Section section {.id = "sec_quotes00", .kind = SectionKind::chapter};
    section.blocks = {readingBlock("blk_q", "Nobody *crosses* in winter.", BlockKind::quote),
        readingBlock("blk_p", "Plain.")};
    const auto made = ReadingText::make(readingDocumentOf(section), nullptr);
    EXPECT_DOUBLE_EQ(paragraphWith(*made.text, "Nobody").blockFormat().leftMargin(), 16);
    const auto paragraphFont = formatAt(*made.text, "Plain").font();
    // Compared with what fontAddingTraits returns and not with italic(), because the serif used in
    // the tests has no italic face. The second check shows that emphasis inside a quote does not
    // switch the italic back off.
    EXPECT_EQ(formatAt(*made.text, "Nobody").font(), fontAddingTraits(paragraphFont, true, false));
    EXPECT_EQ(formatAt(*made.text, "crosses").font(), fontAddingTraits(paragraphFont, true, false));
}

// A piece of Markdown, the plain text it should leave, the part whose format is looked up, and a
// test on that format. The test also receives the paragraph's font, for marks that are judged by
// their difference from it.
struct InlineCase {
    const char* markdown;
    const char* shown;
    const char* part;
    std::function<bool(const QTextCharFormat&, const QFont& base)> holds;
};

class ReadingInline : public ::testing::TestWithParam<InlineCase> {};

TEST_P(ReadingInline, setsTheMarkupAndKeepsTheRest)
{
    const auto& sample = GetParam();
    Section section {.id = "sec_inline00", .kind = SectionKind::chapter};
    section.blocks = {readingBlock("blk_i", sample.markdown)};
    const auto made = ReadingText::make(readingDocumentOf(section), nullptr);
    EXPECT_EQ(made.text->toPlainText(), QString::fromUtf8(sample.shown)) << sample.markdown;
    // Taken from the paragraph itself and not from its first piece of text, so it is the unmarked
    // font even where the sample opens with a mark.
    const auto base = made.text->begin().charFormat().font();
    EXPECT_TRUE(sample.holds(formatAt(*made.text, QString::fromUtf8(sample.part)), base)) << sample.markdown;
}

// Complete marks vanish from the text and change the format; escaped, unclosed or in-word ones
// stay as typed and change nothing. For links the target decides: the plain https address and the
// mailto address become anchors. A file, app or script target, or a web address with a name and @
// before its host, keeps its label as ordinary text.
INSTANTIATE_TEST_SUITE_P(ReadingText, ReadingInline,
    ::testing::Values(
        InlineCase {"the **word**", "the word", "word",
            [](const QTextCharFormat& f, const QFont&) { return f.font().weight() == QFont::Bold && !f.font().italic(); }},
        InlineCase {"a `code` span", "a code span", "code",
            [](const QTextCharFormat& f, const QFont& base) {
                // Code is set a little smaller than the text around it, 14 against 16 pixels, and
                // its face is looked up through QFontInfo because that reports the font really
                // used.
                return QFontInfo(f.font()).fixedPitch() && f.font().pixelSize() == 14 && base.pixelSize() == 16;
            }},
        InlineCase {"snake_case_name", "snake_case_name", "snake",
            [](const QTextCharFormat& f, const QFont&) { return !f.font().italic(); }},
        InlineCase {"***both***", "both", "both",
            [](const QTextCharFormat& f, const QFont& base) { return f.font() == fontAddingTraits(base, true, true); }},
        InlineCase {"an *aside*", "an aside", "aside",
            [](const QTextCharFormat& f, const QFont& base) { return f.font() == fontAddingTraits(base, true, false); }},
        InlineCase {"~~gone~~", "gone", "gone", [](const QTextCharFormat& f, const QFont&) { return f.fontStrikeOut(); }},
        InlineCase {"\\*literal\\*", "*literal*", "literal",
            [](const QTextCharFormat& f, const QFont&) { return !f.font().italic(); }},
        InlineCase {"[a link](https://x.org)", "a link", "link",
            [](const QTextCharFormat& f, const QFont&) {
                return f.isAnchor() && f.anchorHref() == "https://x.org" && f.fontUnderline();
            }},
        InlineCase {"**unclosed and *open", "**unclosed and *open", "unclosed",
            [](const QTextCharFormat& f, const QFont&) { return f.font().weight() != QFont::Bold && !f.font().italic(); }},
        InlineCase {"two  spaces   kept", "two  spaces   kept", "spaces",
            [](const QTextCharFormat& f, const QFont& base) { return f.font() == base; }},
        InlineCase {"[local](file:///etc/passwd)", "local", "local",
            [](const QTextCharFormat& f, const QFont&) { return !f.isAnchor() && !f.fontUnderline(); }},
        InlineCase {"[app](vellory://open?project=x)", "app", "app",
            [](const QTextCharFormat& f, const QFont&) { return !f.isAnchor(); }},
        InlineCase {"[run](javascript:alert(1))", "run", "run",
            [](const QTextCharFormat& f, const QFont&) { return !f.isAnchor(); }},
        InlineCase {"<mailto:ann@example.com>", "mailto:ann@example.com", "ann",
            [](const QTextCharFormat& f, const QFont&) { return f.isAnchor(); }},
        InlineCase {"[disguised](https://bank.example@evil.example)", "disguised", "disguised",
            [](const QTextCharFormat& f, const QFont&) { return !f.isAnchor(); }}));

TEST(ReadingText, traitsTakeOnlyFacesTheFamilyHas)
{
    // This family has italic and bold italic faces, so both traits can be taken. A false argument
    // leaves a trait as it is: adding bold alone to an italic font keeps the italic.
    QFont liberation(QStringLiteral("Liberation Serif"));
    liberation.setPixelSize(16);
    EXPECT_TRUE(fontAddingTraits(liberation, true, false).italic());
    EXPECT_EQ(fontAddingTraits(liberation, true, true).weight(), QFont::Bold);
    EXPECT_TRUE(fontAddingTraits(fontAddingTraits(liberation, true, false), false, true).italic());
    // The tests' serif (DejaVu Serif) and Geist have no italic face: they stay upright rather than
    // being slanted by the font system.
    QFont dejaVu(QStringLiteral("DejaVu Serif"));
    dejaVu.setPixelSize(16);
    EXPECT_FALSE(fontAddingTraits(dejaVu, true, false).italic());
    // Asking for both traits still gives bold where the italic is refused. Each trait is judged by
    // itself, so a missing face does not cost the other one.
    EXPECT_EQ(fontAddingTraits(dejaVu, true, true).weight(), QFont::Bold);
    const QFont geist = readingSansFont(13, QFont::Normal);
    EXPECT_FALSE(fontAddingTraits(geist, true, false).italic());
    EXPECT_EQ(fontAddingTraits(geist, false, true).weight(), QFont::Bold);
}

TEST(ReadingText, namesAreTintedByKindUnlessDismissedOrSwitchedOff)
{
    CodexEntry mara {.id = "ent_mara0000", .kind = EntryKind::character, .name = "Mara"};
    // Has an alias besides its name, and the paragraph below writes the word with a capital, as
    // the alias does.
    CodexEntry crossing {.id = "ent_cross000", .kind = EntryKind::plotline, .name = "The crossing", .aliases = {"Crossing"}};
    CowList<CodexEntry> entries {mara, crossing};
    Section section {.id = "sec_names000", .kind = SectionKind::chapter};
    section.blocks = {readingBlock("blk_n", "Mara feared the Crossing.")};
    auto dismissedScene = scene("sec_dismiss0", "Later", {readingBlock("blk_m", "Mara again.")});
    // The dismissal is stored on this scene only. The same name in the chapter's own paragraph
    // keeps its tint.
    dismissedScene.dismissedEntryIDs = {mara.id};
    section.children = {dismissedScene};

    const auto on = ReadingText::make(readingDocumentOf(section, entries), nullptr);
    EXPECT_EQ(formatAt(*on.text, "Mara").background().color(), NameHighlighter::tint(EntryKind::character));
    EXPECT_EQ(formatAt(*on.text, "Crossing").background().color(), NameHighlighter::tint(EntryKind::plotline));
    EXPECT_NEAR(formatAt(*on.text, "Crossing").background().color().alphaF(), 0.07, 0.005);
    EXPECT_EQ(formatAt(*on.text, "feared").background().style(), Qt::NoBrush);
    // The longer piece of text points to the scene's paragraph, since "Mara" alone also stands in
    // the chapter.
    EXPECT_EQ(formatAt(*on.text, "Mara again").background().style(), Qt::NoBrush);

    // The same sections and entries with highlighting switched off, so the setting alone removes
    // the tint.
    const auto off = ReadingText::make(readingDocumentOf(section, entries, {.highlightNames = false}), nullptr);
    EXPECT_EQ(formatAt(*off.text, "Mara").background().style(), Qt::NoBrush);
}

TEST(ReadingText, picturesTakeTheColumnWidthWithTheirProportions)
{
    // The height follows the proportions and is rounded: 600 * 900 / 1600 = 337.5 becomes 338. The
    // second case is enlarged from 300 to 600 wide, which fitPicture in the editor does not do. A
    // picture without width gives an empty size, and a column without width still gives a width of
    // 1.
    EXPECT_EQ(ReadingPictureHandler::fullWidthSize({1600, 900}, 600), QSizeF(600, 338));
    EXPECT_EQ(ReadingPictureHandler::fullWidthSize({300, 100}, 600), QSizeF(600, 200));
    EXPECT_EQ(ReadingPictureHandler::fullWidthSize({0, 100}, 600), QSizeF());
    EXPECT_EQ(ReadingPictureHandler::fullWidthSize({300, 100}, 0), QSizeF(1, 0));

    FakePictures pictures;
    // Only this path gets a size. The second illustration also has a path in the document, but the
    // source has no size for it, so it is left out and a single picture remains.
    pictures.setSize("/library/Assets/wide.png", {1600, 900});
    Section section {.id = "sec_pics0000", .kind = SectionKind::chapter};
    section.blocks = {readingBlock("blk_w", "A wide one.", BlockKind::illustration),
        readingBlock("blk_gone", "A deleted one.", BlockKind::illustration), readingBlock("blk_p", "After.")};
    auto document = readingDocumentOf(section);
    document.pictures = {{"blk_w", "/library/Assets/wide.png"}, {"blk_gone", "/library/Assets/gone.png"}};
    const auto made = ReadingText::make(document, &pictures);
    ASSERT_EQ(made.pictures.size(), 1u);
    // The picture takes one paragraph holding a single placeholder character. Its brief does not
    // appear in the text.
    EXPECT_EQ(paragraphs(*made.text), (std::vector<QString> {QString(QChar::ObjectReplacementCharacter), "After."}));

    ReadingPictureHandler handler(&pictures);
    // Registered before the width is set, because the layout asks the handler how large the
    // placeholder is. Without it the line would not get the picture's size.
    made.text->documentLayout()->registerHandler(ReadingText::pictureObjectType, &handler);
    made.text->setTextWidth(600);
    const auto line = made.text->begin().layout()->lineAt(0);
    EXPECT_DOUBLE_EQ(line.naturalTextWidth(), 600);
    // The picture is 338 high at this width. The line may add a little of its own, but has to stay
    // below 341.
    EXPECT_GE(line.height(), 338);
    EXPECT_LT(line.height(), 341);
}

} // namespace

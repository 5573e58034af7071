/*
 * Checks the Word output at two levels. Most tests call DOCXRenderer::document or
 * DOCXRenderer::styles, which return XML text, and search it for exact fragments, so attribute
 * order and rounding are part of what is expected. The others pass the bytes of
 * DOCXRenderer::render through writeAndExtract and look at the unpacked parts, or hand the file to
 * pandoc and LibreOffice. Measures are in the units of the format: twips (1440 to the inch) for
 * pages and spacing, half-points for type sizes, EMUs (914400 to the inch) for pictures.
 */
#include "export/ExportPageSetup.h"
#include "export/writers/ContainerChecks.h"
#include "export/writers/DOCXRenderer.h"
#include "export/writers/WriterFixtures.h"
#include "support/FileContents.h"
#include "support/FixedTimes.h"
#include "support/TemporaryFolder.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <memory>

namespace vellory {
namespace {

using Document = ExportDocument;

using testing::march5;

// The forty equal bytes are no real PNG. That is enough for tests that look at the XML alone,
// where the size comes from the width and height given here. Each call makes a buffer of its own,
// even for the same name.
Document::Picture picture(std::string name, std::int64_t width, std::int64_t height)
{
    return {std::move(name),
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(40, 7)), "image/png",
        width, height};
}

// Everything but the format and page size stays at its default, and expected numbers below rest on
// those defaults, such as the margin that sets the text width of the picture test.
ExportOptions a4Options()
{
    ExportOptions options;
    options.format = ExportFormat::docx;
    options.pageSize = PageSize::a4;
    return options;
}

// Gives the main document part as text, without zipping it. document() needs a page setup, so one
// is derived from the same options; the tests that call render() pass std::nullopt instead.
std::string body(const Document& document, const ExportOptions& options = a4Options())
{
    return DOCXRenderer::document(document, options, pageSetupFromExportOptions(options));
}

// The search goes on one character after each match, so overlapping matches would count
// separately. The fragments used here cannot overlap themselves.
std::size_t count(const std::string& text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Millimetres become twips as mm / 25.4 * 1440, rounded: the 210 mm of A4 give 11906, and a margin
// of 18 mm gives 1020. The footer distance follows the bottom margin at about half, 510 for 1020,
// but is 200 for the 5 mm margin, where half of 283 would be 141. The header distance is 708
// throughout.
TEST(DOCXRenderer, pageSizeAndMarginsInTwips)
{
    const struct {
        PageSize size;
        double margin;
        const char* properties;
    } cases[] = {
        {PageSize::a4, 25,
            "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" "
            "w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"},
        {PageSize::a5, 18,
            "<w:pgSz w:w=\"8391\" w:h=\"11906\"/><w:pgMar w:top=\"1020\" w:right=\"1020\" w:bottom=\"1020\" "
            "w:left=\"1020\" w:header=\"708\" w:footer=\"510\" w:gutter=\"0\"/>"},
        {PageSize::letter, 5,
            "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"283\" w:right=\"283\" w:bottom=\"283\" "
            "w:left=\"283\" w:header=\"708\" w:footer=\"200\" w:gutter=\"0\"/>"},
    };
    for (const auto& c : cases) {
        ExportOptions options = a4Options();
        options.pageSize = c.size;
        options.marginMM = c.margin;
        EXPECT_NE(body(testing::documentOf({}), options).find(c.properties), std::string::npos)
            << c.properties;
    }
    // A page setup of the project wins, inside margin on the left.
    PageSetup custom;
    // Margins are given as top, bottom, inside, outside: 10, 20, 30 and 15 mm come out as top 567,
    // bottom 1134, left 1701 and right 850. The options passed along still say A4, which must not
    // show in the result.
    custom.trim = TrimSize::custom(150, 200);
    custom.margins = Margins {10, 20, 30, 15};
    const std::string customBody = DOCXRenderer::document(testing::documentOf({}), a4Options(), custom);
    EXPECT_NE(customBody.find("<w:pgSz w:w=\"8504\" w:h=\"11339\"/><w:pgMar w:top=\"567\" w:right=\"850\" "
                              "w:bottom=\"1134\" w:left=\"1701\" w:header=\"708\" w:footer=\"567\""),
        std::string::npos)
        << customBody;
}

// A pixel counts as 6350 EMUs, which is 144 to the inch, unless the picture then exceeds the text
// area. The small one keeps its size, 400 * 6350 = 2540000. The wide one would need 7620000, so it
// is cut to the text width of 5760056, and its height follows in proportion: 5760056 * 800 / 1200
// = 3840037.
TEST(DOCXRenderer, picturesFitTheTextWidthAndEachDrawingHasItsOwnId)
{
    const Document::Picture wide = picture("picture-001.png", 1200, 800);
    const Document::Picture small = picture("picture-002.png", 400, 300);
    Document document = testing::documentOf({Document::Illustration {"A *gull*\non \"rail\"", wide},
        Document::Illustration {"Small", small}, Document::Illustration {"Wide again", wide},
        Document::Illustration {"Lost", picture("picture-009.png", 10, 10)}});
    // The picture named picture-009.png is left out of this list on purpose: an illustration whose
    // picture the document does not hold becomes a line of text with its caption.
    document.pictures = {wide, small};
    const std::string xml = body(document);
    EXPECT_EQ(count(xml, "<wp:extent cx=\"5760056\" cy=\"3840037\"/>"), 2u);
    EXPECT_EQ(count(xml, "<wp:extent cx=\"2540000\" cy=\"1905000\"/>"), 1u);
    // The description is plain text inside an attribute, so the emphasis marks go, the line break
    // becomes a space and the quotes are escaped.
    EXPECT_NE(xml.find("<wp:docPr id=\"1\" name=\"Picture 1\" descr=\"A gull on &quot;rail&quot;\"/>"),
        std::string::npos);
    // Ids count drawings, not pictures: the third drawing has id 3 although it shows the first
    // picture again. The relationship, in contrast, is shared, so rId2 turns up twice and the
    // image need not be stored twice.
    EXPECT_NE(xml.find("<wp:docPr id=\"3\" name=\"Picture 3\" descr=\"Wide again\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<pic:cNvPr id=\"3\" name=\"picture-001.png\"/>"), std::string::npos);
    EXPECT_EQ(count(xml, "r:embed=\"rId2\""), 2u);
    EXPECT_EQ(count(xml, "r:embed=\"rId3\""), 1u);
    EXPECT_NE(
        xml.find("<w:p><w:pPr><w:pStyle w:val=\"Illustration\"/></w:pPr><w:r><w:t xml:space=\"preserve\">"
                 "[Illustration: Lost]</w:t></w:r></w:p>"),
        std::string::npos);

    // A picture taller than three quarters of the text height is scaled to that.
    Document tall = testing::documentOf({Document::Illustration {"", picture("picture-001.png", 400, 3000)}});
    // A second call with the same name yields a different buffer, so the illustration must be
    // matched to this entry by something other than the buffer's address. The text height of A4
    // less two margins is about 700.16 pt; three quarters of it are 6669002 EMUs, and the width
    // follows as 6669002 * 400 / 3000 = 889200.
    tall.pictures = {picture("picture-001.png", 400, 3000)};
    EXPECT_NE(body(tall).find("<wp:extent cx=\"889200\" cy=\"6669002\"/>"), std::string::npos) << body(tall);
}

// One long fragment is compared, so that the order of the paragraphs and the absence of anything
// between them are checked too. With indented paragraphs, the first one after a heading stays
// flush and the next takes BodyIndent. The blank quote writes nothing, yet the paragraph after it
// is flush again. The untitled section writes no heading, so its page break moves to the next
// thing written, the scene break. Emphasis splits a paragraph into runs, and a line break becomes
// w:br inside its run.
TEST(DOCXRenderer, paragraphsStylesBreaksAndRuns)
{
    ExportOptions indented = a4Options();
    indented.paragraphStyle = ExportParagraphStyle::indented;
    const Document document = testing::documentOf({
        Document::SectionStart {"sec_a", 1, "*One*", SectionKind::chapter, false},
        Document::Paragraph {"First."},
        Document::Paragraph {"Second **bold** line\nbreak."},
        Document::Quote {" \n\t"},
        Document::Paragraph {"After a blank quote."},
        Document::SectionStart {"sec_b", 2, "", SectionKind::page, true},
        Document::SceneBreak {},
        Document::Note {"*later*"},
        Document::SectionEnd {},
        Document::SectionEnd {},
    });
    const std::string xml = body(document, indented);
    EXPECT_NE(
        xml.find(
            "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:i/></w:rPr>"
            "<w:t xml:space=\"preserve\">One</w:t></w:r></w:p>\n"
            "<w:p><w:r><w:t xml:space=\"preserve\">First.</w:t></w:r></w:p>\n"
            "<w:p><w:pPr><w:pStyle w:val=\"BodyIndent\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Second "
            "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">bold</w:t></w:r><w:r>"
            "<w:t xml:space=\"preserve\"> line</w:t><w:br/><w:t xml:space=\"preserve\">break.</w:t>"
            "</w:r></w:p>\n"
            "<w:p><w:r><w:t xml:space=\"preserve\">After a blank quote.</w:t></w:r></w:p>\n"
            "<w:p><w:pPr><w:pStyle w:val=\"SceneBreak\"/><w:pageBreakBefore/></w:pPr><w:r>"
            "<w:t xml:space=\"preserve\">* * *</w:t></w:r></w:p>\n"
            "<w:p><w:pPr><w:pStyle w:val=\"AuthorNote\"/></w:pPr><w:r><w:t xml:space=\"preserve\">"
            "[Author note: </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">later</w:t>"
            "</w:r><w:r><w:t xml:space=\"preserve\">]</w:t></w:r></w:p>\n<w:sectPr>"),
        std::string::npos)
        << xml;
    // The default paragraph style does not indent, so the name must not occur at all.
    EXPECT_EQ(body(document).find("BodyIndent"), std::string::npos);
}

TEST(DOCXRenderer, headerFooterAndTitlePageFollowTheOptions)
{
    // The first two columns are the options, the last two the parts expected. With both options on
    // there is still no footer, because the page number then goes into the header.
    const struct {
        bool runningHeader;
        bool pageNumbers;
        bool header;
        bool footer;
    } cases[] = {{false, true, false, true}, {true, false, true, false}, {true, true, true, false},
        {false, false, false, false}};
    TemporaryFolder folder;
    int number = 0;
    for (const auto& c : cases) {
        ExportOptions options = a4Options();
        options.runningHeader = c.runningHeader;
        options.pageNumbers = c.pageNumbers;
        Document document = testing::documentOf({Document::Paragraph {"Text."}}, true);
        document.author = "Anne Marie Writer";
        // Each case gets a file name of its own and so a folder of its own. In a shared folder, a
        // header1.xml left by an earlier case would upset the exists() checks below.
        const std::filesystem::path docx
            = testing::writeAndExtract(folder.path(), "book-" + std::to_string(++number) + ".docx",
                DOCXRenderer::render(document, options, std::nullopt, march5));
        const std::string types = testing::readFile(docx / "[Content_Types].xml");
        const std::string rels = testing::readFile(docx / "word/_rels/document.xml.rels");
        const std::string xml = testing::readFile(docx / "word/document.xml");
        // A header or footer has to agree in four places: the part itself, its content type, its
        // relationship and the reference in the section properties. Word needs them all to show
        // it, so each is checked both for presence and for absence.
        EXPECT_EQ(std::filesystem::exists(docx / "word/header1.xml"), c.header);
        EXPECT_EQ(std::filesystem::exists(docx / "word/footer1.xml"), c.footer);
        EXPECT_EQ(types.find("/word/header1.xml") != std::string::npos, c.header);
        EXPECT_EQ(types.find("/word/footer1.xml") != std::string::npos, c.footer);
        EXPECT_EQ(rels.find("rIdHeader") != std::string::npos, c.header);
        EXPECT_EQ(rels.find("rIdFooter") != std::string::npos, c.footer);
        EXPECT_EQ(xml.find("<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>") != std::string::npos,
            c.header);
        EXPECT_EQ(xml.find("<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>") != std::string::npos,
            c.footer);
        // Numbering from 0 gives the title page that number, so the text starts on page 1, and
        // w:titlePg gives the first page a header and footer apart from the rest. Neither is
        // written when there is nothing to number or repeat.
        EXPECT_EQ(
            xml.ends_with("<w:pgNumType w:start=\"0\"/><w:titlePg/></w:sectPr>\n</w:body>\n</w:document>"),
            c.header || c.footer);
        // The title page comes first, so the first paragraph of the text has to start a new page.
        EXPECT_NE(xml.find("<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t xml:space=\"preserve\">Text."),
            std::string::npos);
        if (c.header) {
            const std::string header = testing::readFile(docx / "word/header1.xml");
            // The author is cut to the last word of the name. What follows tells the cases apart:
            // a separator and a field for the page number, or the end of the paragraph straight
            // away.
            EXPECT_NE(header.find("<w:t xml:space=\"preserve\">Writer / Book</w:t></w:r>"
                          + std::string(c.pageNumbers
                                  ? "<w:r><w:t xml:space=\"preserve\"> / </w:t></w:r><w:r><w:fldChar"
                                  : "</w:p>")),
                std::string::npos)
                << header;
        }
    }
}

// The title loses its emphasis marks and has its ampersand escaped, an empty author still leaves a
// dc:creator element, and the time passed to render() is used for both creation and modification,
// which keeps the output repeatable.
TEST(DOCXRenderer, corePropertiesCarryThePlainTitleAndTheDate)
{
    TemporaryFolder folder;
    Document document = testing::documentOf({}, true);
    document.title = "Salt & *Sea*";
    const std::filesystem::path docx = testing::writeAndExtract(
        folder.path(), "core.docx", DOCXRenderer::render(document, a4Options(), std::nullopt, march5));
    const std::string core = testing::readFile(docx / "docProps/core.xml");
    EXPECT_NE(
        core.find("<dc:title>Salt &amp; Sea</dc:title>\n<dc:creator></dc:creator>\n"
                  "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-03-05T13:14:15Z</dcterms:created>\n"
                  "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-03-05T13:14:15Z</dcterms:modified>"),
        std::string::npos)
        << core;
    const std::string xml = testing::readFile(docx / "word/document.xml");
    EXPECT_NE(xml.find("<w:pStyle w:val=\"Title\"/>"), std::string::npos);
    EXPECT_EQ(xml.find("Subtitle"), std::string::npos);
}

// Exact fragments cannot show that other programs accept the file, so here pandoc must give back
// the paragraphs and LibreOffice must produce a PDF. All the tools run inside the temporary
// folder, which is why bare file names are enough.
TEST(DOCXRendererWithPeers, libreOfficeAndPandocReadTheSampleProjects)
{
    TemporaryFolder folder;
    const struct {
        const char* name;
        Project project;
        PictureLoader pictures;
    } cases[] = {{"night-ferry", testing::nightFerry(), {}},
        {"lighthouse", testing::lighthouseProject(), testing::lighthousePictures()}};
    std::vector<std::string> files;
    for (const auto& c : cases) {
        ExportOptions options = testing::everythingOptions(ExportFormat::docx);
        options.runningHeader = true;
        const Document document = Document::build(c.project, options, c.pictures);
        const std::string file = std::string(c.name) + ".docx";
        const std::filesystem::path docx = testing::writeAndExtract(
            folder.path(), file, DOCXRenderer::render(document, options, std::nullopt, march5));
        testing::expectXMLPartsWellFormed(docx);

        // Without --wrap=none pandoc would break long lines, and the search for whole paragraphs
        // below would fail.
        const testing::ToolResult plain
            = testing::runTool({"pandoc", "-f", "docx", "-t", "plain", "--wrap=none", file}, folder.path());
        // An assertion, since with no output from pandoc each paragraph would add a failure of its
        // own.
        ASSERT_EQ(plain.status, 0) << plain.output;
        for (const ExportDocument::Part& part : document.parts) {
            for (const ExportDocument::Item& item : part.items) {
                // The text is looked for as it stands, markup included, so a sample paragraph with
                // emphasis or a line break could come back in another form and not be found.
                if (const auto* paragraph = std::get_if<Document::Paragraph>(&item)) {
                    EXPECT_NE(plain.output.find(paragraph->text), std::string::npos)
                        << paragraph->text << "\n"
                        << plain.output;
                }
            }
        }

        files.push_back(file);
    }

    // One start of the office suite converts every book: starting it is most of its time.
    std::vector<std::string> convert = {"soffice", "--headless", "--norestore",
        "-env:UserInstallation=file://" + (folder / "office").string(), "--convert-to", "pdf", "--outdir", "pdf"};
    convert.insert(convert.end(), files.begin(), files.end());
    const testing::ToolResult pdf = testing::runTool(convert, folder.path(), std::chrono::seconds(240));
    EXPECT_EQ(pdf.status, 0) << pdf.output;
    // The one exit status stands for the whole batch, so each book's PDF is looked for by name.
    for (const auto& c : cases)
        EXPECT_TRUE(std::filesystem::exists(folder / "pdf" / (std::string(c.name) + ".pdf"))) << pdf.output;
}

// At the default 12 pt the body is 24 half-points, the first heading 40 and the space after a
// paragraph 160 twips. At 11 pt they scale by 11/12 and are rounded: 22, 37 and 147. The line
// value of 324 stays, because with the auto rule it counts 240ths of a line, here 1.35 lines.
TEST(DOCXStyles, defaultsAndStylesScaleWithTheBodySize)
{
    ExportOptions options;
    std::string xml = DOCXRenderer::styles("en", options);
    EXPECT_NE(
        xml.find("<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
                 "w:eastAsia=\"Times New Roman\" w:cs=\"Times New Roman\"/><w:sz w:val=\"24\"/>"
                 "<w:szCs w:val=\"24\"/><w:lang w:val=\"en\"/></w:rPr></w:rPrDefault>\n<w:pPrDefault><w:pPr>"
                 "<w:spacing w:after=\"160\" w:line=\"324\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>\n"),
        std::string::npos)
        << xml;
    EXPECT_NE(
        xml.find(
            "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
            "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
            "<w:keepLines/><w:spacing w:before=\"480\" w:after=\"160\" w:line=\"324\" w:lineRule=\"auto\"/>"
            "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"40\"/><w:szCs w:val=\"40\"/>"
            "</w:rPr></w:style>\n"),
        std::string::npos);
    EXPECT_NE(
        xml.find(
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
            "<w:qFormat/></w:style>\n"),
        std::string::npos);
    EXPECT_EQ(count(xml, "<w:jc "), 8u); // the fixed centred and right-aligned styles only
    EXPECT_TRUE(xml.ends_with("</w:style>\n</w:styles>"));

    options.fontSize = 11;
    xml = DOCXRenderer::styles("en", options);
    // The w:lang at the end ties the match to the document defaults; the heading style shown above
    // ends its properties after w:szCs.
    EXPECT_NE(xml.find("<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang"), std::string::npos);
    EXPECT_NE(xml.find("w:after=\"147\" w:line=\"324\""), std::string::npos);
    EXPECT_NE(xml.find("<w:b/><w:sz w:val=\"37\"/>"), std::string::npos);
    // Sizes out of range are clamped: 40 pt comes out as 56 half-points, or 28 pt, and 4 pt below
    // as 16, or 8 pt.
    options.fontSize = 40;
    EXPECT_NE(DOCXRenderer::styles("en", options).find("<w:sz w:val=\"56\"/><w:szCs w:val=\"56\"/><w:lang"),
        std::string::npos);
    options.fontSize = 4;
    EXPECT_NE(DOCXRenderer::styles("en", options).find("<w:sz w:val=\"16\"/><w:szCs w:val=\"16\"/><w:lang"),
        std::string::npos);
}

TEST(DOCXStyles, spacingIndentationJustificationAndHeadingFont)
{
    ExportOptions options;
    options.apply(ExportPreset::manuscript); // double spacing, indented
    options.justified = true;
    options.headingFont = ExportFont::georgia;
    const std::string xml = DOCXRenderer::styles("en\"x", options);
    // The language goes into an attribute, so a quote in it must be escaped or the XML would
    // break.
    EXPECT_NE(xml.find("<w:lang w:val=\"en&quot;x\"/>"), std::string::npos);
    // Indented paragraphs have no space between them, and double spacing gives 518, which is 1.6
    // times the 324 of the default.
    EXPECT_NE(xml.find("<w:spacing w:after=\"0\" w:line=\"518\" w:lineRule=\"auto\"/><w:jc w:val=\"both\"/>"),
        std::string::npos);
    EXPECT_NE(xml.find("<w:spacing w:before=\"3600\" w:after=\"240\" w:line=\"324\" w:lineRule=\"auto\"/>"),
        std::string::npos);
    EXPECT_NE(xml.find("<w:ind w:firstLine=\"360\"/>"), std::string::npos);
    // The quote keeps its own space of 160 above and below although the body has none, and is set
    // in by 720 twips, half an inch, on both sides.
    EXPECT_NE(
        xml.find(
            "w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/>"
            "<w:pPr><w:spacing w:before=\"160\" w:after=\"160\"/><w:ind w:left=\"720\" w:right=\"720\"/>"),
        std::string::npos);
    // Justification sits in the document defaults, so styles that must not be stretched have to
    // set left alignment themselves.
    EXPECT_EQ(count(xml, "<w:jc w:val=\"left\"/>"), 6u);
    EXPECT_EQ(count(xml, "<w:rFonts w:ascii=\"Georgia\""), 8u); // title, subtitle and six headings
    options.headingFont = ExportFont::timesNewRoman;
    // With Times New Roman headings no style names a font of its own, and the single w:rFonts left
    // is that of the defaults.
    EXPECT_EQ(count(DOCXRenderer::styles("en", options), "<w:rFonts"), 1u);
}

} // namespace
} // namespace vellory

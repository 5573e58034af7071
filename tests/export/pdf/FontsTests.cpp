/*
 * Checks which font faces really end up in the output. Sample text in four styles is typeset, then
 * either drawn into a one-page PDF whose fonts pdffonts lists, or inspected directly for the faces
 * pango chose and the characters no face could draw. The results depend on the machine: the
 * expected font families, the fontconfig rules that map export names to them and the pdffonts
 * program must be present.
 */
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/TextEngine.h"
#include "export/pdf/TextFrame.h"
#include "export/pdf/internal/DrawingFaces.h"
#include "export/pdf/internal/FrameDrawing.h"
#include "export/pdf/internal/ParagraphSetter.h"
#include "export/pdf/internal/TypesetText.h"
#include "support/TemporaryFolder.h"

#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangofc-font.h>

#include <set>
#include <sstream>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

// One run for each combination of bold and italic, so a family has to supply four faces. The extra
// text goes last as a regular run, which leaves the offsets of the first 24 characters unchanged.
StyledText fourStyles(const std::string& family, std::string_view extra = {})
{
    StyledParagraph paragraph;
    paragraph.runs
        = {{"Regular ", {family, 12, false, false}, nullptr}, {"Italic ", {family, 12, false, true}, nullptr},
            {"Bold ", {family, 12, true, false}, nullptr}, {"Both", {family, 12, true, true}, nullptr}};
    if (!extra.empty())
        paragraph.runs.push_back({std::string(extra), {family, 12, false, false}, nullptr});
    StyledText text;
    text.append(std::move(paragraph));
    return text;
}

// The engine is gone once this returns, so the typeset text is used without it, both for drawing
// and for inspection.
std::shared_ptr<const TypesetText> laidOut(StyledText text)
{
    TextEngine engine("en");
    return engine.typeset(std::move(text), 400);
}

void writeOnePagePDF(const std::filesystem::path& path, const std::shared_ptr<const TypesetText>& text)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 500, 200);
    cairo_t* cr = cairo_create(surface);
    DrawingFaces faces;
    drawFrameText(cr, faces, TextFrame::make(text, 0, 100), 50, 50);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing the surface writes out the rest of the PDF. It has to happen before this returns,
    // because the caller runs pdffonts on the path straight away.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

// The names of the fonts pdffonts lists, without their subset tags, each checked to be embedded.
std::set<std::string> embeddedFonts(const std::filesystem::path& path)
{
    std::istringstream lines(commandOutput({"pdffonts", path.string()}));
    std::set<std::string> names;
    std::string line;
    std::getline(lines, line); // the header
    std::getline(lines, line); // the rule under it
    while (std::getline(lines, line)) {
        std::string name = line.substr(0, line.find(' '));
        // A subset font is listed as a tag, a plus sign and the name, so "ABCDEF+Lato-Bold"
        // becomes "Lato-Bold". Without this the names could not be compared with a fixed list.
        if (const auto plus = name.find('+'); plus != std::string::npos)
            name = name.substr(plus + 1);
        EXPECT_NE(line.find(" yes "), std::string::npos) << line;
        names.insert(name);
    }
    return names;
}

// The families of the faces pango chose for the text.
std::set<std::string> facesUsed(const TypesetText& text)
{
    std::set<std::string> families;
    for (const TypesetLine& line : text.lines()) {
        for (const SetRun& run : line.runs()) {
            FcChar8* family = nullptr;
            // The string belongs to the font's pattern and must not be freed, so the set stores a
            // copy. The cast holds only for fonts from pango's fontconfig backend.
            FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(run.font)), FC_FAMILY, 0, &family);
            families.insert(reinterpret_cast<const char*>(family));
        }
    }
    return families;
}

} // namespace

TEST(Fonts, everyExportFontIsEmbeddedAsItsStandInWithRealBoldAndItalic)
{
    struct Case {
        ExportFont font;
        std::set<std::string> faces;
    };
    // These are the names as they stand in the PDF, and the whole set must match. A bold or italic
    // faked from the regular face would leave a name out, and a fallback to another family would
    // add one.
    const std::vector<Case> cases {
        {ExportFont::timesNewRoman,
            {"LiberationSerif", "LiberationSerif-Italic", "LiberationSerif-Bold",
                "LiberationSerif-BoldItalic"}},
        {ExportFont::georgia,
            {"TeXGyreSchola-Regular", "TeXGyreSchola-Italic", "TeXGyreSchola-Bold",
                "TeXGyreSchola-BoldItalic"}},
        {ExportFont::palatino,
            {"TeXGyrePagella-Regular", "TeXGyrePagella-Italic", "TeXGyrePagella-Bold",
                "TeXGyrePagella-BoldItalic"}},
        {ExportFont::baskerville,
            {"BaskervaldADFStd", "BaskervaldADFStd-Italic", "BaskervaldADFStd-Bold",
                "BaskervaldADFStd-BoldItalic"}},
        {ExportFont::charter, {"CharisSIL", "CharisSIL-Italic", "CharisSIL-Bold", "CharisSIL-BoldItalic"}},
        {ExportFont::hoefler, {"LinLibertineO", "LinLibertineOI", "LinLibertineOB", "LinLibertineOBI"}},
        {ExportFont::helveticaNeue,
            {"TeXGyreHeros-Regular", "TeXGyreHeros-Italic", "TeXGyreHeros-Bold", "TeXGyreHeros-BoldItalic"}},
        {ExportFont::arial,
            {"LiberationSans", "LiberationSans-Italic", "LiberationSans-Bold", "LiberationSans-BoldItalic"}},
        {ExportFont::avenirNext, {"Lato-Regular", "Lato-Italic", "Lato-Bold", "Lato-BoldItalic"}},
        {ExportFont::courierNew,
            {"LiberationMono", "LiberationMono-Italic", "LiberationMono-Bold", "LiberationMono-BoldItalic"}},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        const std::string family(familyName(c.font));
        const auto path = folder / (family + ".pdf");
        writeOnePagePDF(path, laidOut(fourStyles(family)));
        EXPECT_EQ(embeddedFonts(path), c.faces) << family;
    }
}

TEST(Fonts, aSerifFontFallsBackToASerifFaceForCharactersItLacks)
{
    for (const ExportFont font : {ExportFont::timesNewRoman, ExportFont::georgia, ExportFont::palatino,
             ExportFont::baskerville, ExportFont::charter, ExportFont::hoefler}) {
        const std::string family(familyName(font));
        // The loop can outlive the typeset text because facesUsed returns copied names. The extra
        // characters are an arrow, ő, Ω, ½ and №, and a fallback counts as wrong when its family
        // name contains "Sans".
        for (const std::string& used :
            facesUsed(*laidOut(fourStyles(family, " \u2192 \u0151 \u03A9 \u00BD \u2116"))))
            EXPECT_EQ(used.find("Sans"), std::string::npos) << family << " fell back to " << used;
    }
}

TEST(Fonts, aTraitTheFamilyHasNoFaceForIsDroppedNotFaked)
{
    // TeX Gyre Chorus has a single upright face: bold italic would be emboldened and slanted.
    ParagraphSetter setter("en");
    PangoFontDescription* description = setter.newDescription({"TeX Gyre Chorus", 12, true, true});
    EXPECT_EQ(pango_font_description_get_weight(description), PANGO_WEIGHT_NORMAL);
    EXPECT_EQ(pango_font_description_get_style(description), PANGO_STYLE_NORMAL);
    // The caller owns the description and frees it before the pointer is used again.
    pango_font_description_free(description);

    // The counterpart: a family that has a bold italic face keeps both traits.
    description = setter.newDescription({"Palatino", 12, true, true});
    EXPECT_EQ(pango_font_description_get_weight(description), PANGO_WEIGHT_BOLD);
    EXPECT_EQ(pango_font_description_get_style(description), PANGO_STYLE_ITALIC);
    pango_font_description_free(description);
}

TEST(Fonts, charactersNoInstalledFaceHasAreFound)
{
    // A private-use character of plane 16 that no font draws, after text every font has.
    const auto text = laidOut(fourStyles("Times New Roman", " \U00100000 ok \U00100001"));
    const std::string whole = text->text().text();
    ASSERT_EQ(text->missingGlyphs().size(), 2u);
    EXPECT_EQ(text->missingGlyphs()[0].character, "\U00100000");
    // Offsets count UTF-8 bytes, and this character takes four. The styled words fill bytes 0 to
    // 23 and a space byte 24, so it sits at 25 and the second one, after " ok ", at 33.
    EXPECT_EQ(whole.substr(text->missingGlyphs()[0].offset, 4), "\U00100000");
    EXPECT_EQ(text->missingGlyphs()[1].character, "\U00100001");

    // Accented letters, a dash and curly quotes go beyond ASCII but have glyphs, so nothing may be
    // reported.
    EXPECT_TRUE(laidOut(fourStyles("Times New Roman", " \u00E9t\u00E9 \u2014 \u201Cok\u201D"))
                    ->missingGlyphs()
                    .empty());
}

#include "export/pdf/internal/ExportFaces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangoft2.h>

#include <array>
#include <bitset>
#include <memory>
#include <string>

namespace vellory::PDFRenderer {

namespace {

struct ExportFace {
    std::string_view family; // as the author chose it
    std::string_view standIn; // the free face that sets it
    std::string_view generic; // the class it falls back to
    FaceMetrics metrics; // of the chosen face
};

// Helvetica is no export font but the instructions page of printed sheets is set in it.
constexpr std::array<ExportFace, 11> exportFaces {{
    {"Times New Roman", "Liberation Serif", "serif", {0.891, 0.216, 0.042}},
    {"Georgia", "TeX Gyre Schola", "serif", {0.917, 0.219, 0}},
    {"Palatino", "TeX Gyre Pagella", "serif", {0.927, 0.278, 0}},
    {"Baskerville", "Baskervald ADF Std", "serif", {0.895, 0.250, 0}},
    {"Charter", "Charis SIL", "serif", {0.980, 0.240, 0}},
    {"Hoefler Text", "Linux Libertine O", "serif", {0.730, 0.270, 0.200}},
    {"Helvetica Neue", "TeX Gyre Heros", "sans-serif", {0.952, 0.213, 0.028}},
    {"Helvetica", "TeX Gyre Heros", "sans-serif", {0.770, 0.230, 0.150}},
    {"Arial", "Liberation Sans", "sans-serif", {0.905, 0.212, 0.033}},
    {"Avenir Next", "Lato", "sans-serif", {1.000, 0.366, 0}},
    {"Courier New", "Liberation Mono", "monospace", {0.833, 0.300, 0}},
}};

// Our rules come before the system's configuration so that its aliases never see the names; the
// stand-in is chosen even where the original is installed, so output does not depend on the machine.
std::string aliasConfiguration()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n";
    for (const ExportFace& face : exportFaces) {
        xml += "<match target=\"pattern\"><test name=\"family\"><string>";
        xml += face.family;
        xml += "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        xml += face.standIn;
        xml += "</string><string>";
        xml += face.generic;
        xml += "</string></edit></match>\n";
    }
    // The configuration the rest of the process uses: the system's, or the one FONTCONFIG_FILE
    // names (the tests name their own).
    xml += "<include ignore_missing=\"yes\">";
    FcChar8* file = FcConfigGetFilename(nullptr, nullptr);
    for (const char* c = file ? reinterpret_cast<const char*>(file) : "/etc/fonts/fonts.conf"; *c; ++c)
        xml += *c == '&' ? std::string("&amp;") : *c == '<' ? std::string("&lt;") : std::string(1, *c);
    FcStrFree(file);
    xml += "</include>\n</fontconfig>\n";
    return xml;
}

// Built once: scanning the font folders is the slow part, and a configuration is safe to share
// between threads once built.
FcConfig* exportConfiguration()
{
    static FcConfig* config = [] {
        FcConfig* made = FcConfigCreate();
        const std::string xml = aliasConfiguration();
        FcConfigParseAndLoadFromMemory(made, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
        FcConfigBuildFonts(made);
        return made;
    }();
    return config;
}

// Pango sets text in TrueType and OpenType faces only; a character that other faces alone have is
// as missing to it as one no face has.
bool shapedByPango(FcPattern* face)
{
    FcChar8* format = nullptr;
    if (FcPatternGetString(face, FC_FONTFORMAT, 0, &format) != FcResultMatch)
        return false;
    const std::string_view name(reinterpret_cast<const char*>(format));
    return name == "TrueType" || name == "CFF";
}

// The characters of every such face together, one bit per code point, gathered once: the
// configuration's faces do not change.
using CodePoints = std::bitset<0x110000>;

void addCharacters(const FcCharSet* characters, CodePoints& into)
{
    FcChar32 page[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(characters, page, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(characters, page, &next)) {
        for (FcChar32 word = 0; word < FC_CHARSET_MAP_SIZE; ++word) {
            for (FcChar32 bit = 0; page[word] != 0 && bit < 32; ++bit) {
                const FcChar32 c = base + word * 32 + bit;
                if ((page[word] & (1u << bit)) != 0 && c < into.size())
                    into.set(c);
            }
        }
    }
}

const CodePoints& everyFacesCharacters()
{
    static const auto characters = [] {
        auto all = std::make_unique<CodePoints>();
        for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
            FcFontSet* faces = FcConfigGetFonts(exportConfiguration(), set);
            for (int i = 0; faces != nullptr && i < faces->nfont; ++i) {
                FcCharSet* own = nullptr;
                if (shapedByPango(faces->fonts[i])
                    && FcPatternGetCharSet(faces->fonts[i], FC_CHARSET, 0, &own) == FcResultMatch)
                    addCharacters(own, *all);
            }
        }
        return all;
    }();
    return *characters;
}

} // namespace

void prepareFonts()
{
    FcInit();
}

PangoFontMap* newExportFontMap()
{
    // pango's FreeType backend opens its faces in a library of the map's own, so maps on several
    // threads share nothing; cairo is not asked until the glyphs are drawn (DrawingFaces). It counts
    // 72 dots per inch already: one pango point is one PDF point.
    PangoFontMap* map = pango_ft2_font_map_new();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), exportConfiguration());
    // pango's FreeType map substitutes with the process's configuration, which knows none of our
    // names: ours is applied here. Unhinted, so that glyphs advance as the faces define them,
    // unrounded, whatever the desktop's settings.
    pango_fc_font_map_set_default_substitute(
        PANGO_FC_FONT_MAP(map),
        [](FcPattern* pattern, gpointer) {
            FcConfigSubstitute(exportConfiguration(), pattern, FcMatchPattern);
            FcPatternDel(pattern, FC_HINTING);
            FcPatternAddBool(pattern, FC_HINTING, FcFalse);
            FcPatternDel(pattern, FC_HINT_STYLE);
            FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_NONE);
        },
        nullptr, nullptr);
    return map;
}

bool someFaceHas(char32_t character)
{
    return character < 0x110000 && everyFacesCharacters().test(character);
}

std::optional<FaceFile> textLayerFace()
{
    static const std::optional<FaceFile> file = []() -> std::optional<FaceFile> {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(exportConfiguration(), pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(exportConfiguration(), pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr)
            return std::nullopt;
        FcChar8* path = nullptr;
        std::optional<FaceFile> found;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            found = FaceFile {reinterpret_cast<const char*>(path), 0};
            FcPatternGetInteger(match, FC_INDEX, 0, &found->index);
        }
        FcPatternDestroy(match);
        return found;
    }();
    return file;
}

std::optional<FaceMetrics> exportFontMetrics(std::string_view family)
{
    for (const ExportFace& face : exportFaces) {
        if (face.family == family)
            return face.metrics;
    }
    return std::nullopt;
}

} // namespace vellory::PDFRenderer

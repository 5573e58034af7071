#pragma once

#include "export/pdf/StyledText.h"
#include "export/pdf/internal/ExportFaces.h"
#include "export/pdf/internal/GObjectRef.h"
#include "export/pdf/internal/OverlongWords.h"
#include "export/pdf/internal/TypesetText.h"

#include <pango/pango.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vellory::PDFRenderer {

// Sets paragraphs in lines with one pango context. A setter belongs to one thread: pango's font
// maps are not safe to share, so every thread that sets text has its own, with FreeType faces of
// its own (ExportFaces.h).
class ParagraphSetter {
public:
    explicit ParagraphSetter(std::string_view language);
    ParagraphSetter(const ParagraphSetter&) = delete;
    ParagraphSetter& operator=(const ParagraphSetter&) = delete;
    ~ParagraphSetter();

    // The paragraph's lines at the width, measured by the chosen faces' metrics. fallback is the font
    // whose height an empty paragraph takes: that of the text before it. Characters that no face has
    // are set in boxes (MissingCharacters.h) and listed in the paragraph's missing glyphs.
    TypesetText::Paragraph setParagraph(
        const StyledParagraph& paragraph, double width, const FontSpec& fallback);

    // A description of the font: the requested traits, less any the family has no face for.
    PangoFontDescription* newDescription(const FontSpec& font);
    FaceMetrics metrics(const std::string& family);

    PangoContext* context() const { return context_.get(); }

private:
    // A stretch of the paragraph set by pango in one layout.
    struct Piece {
        std::size_t start;
        std::size_t end;
        LineWidths widths;
        const FontSpec& base; // for the height of an empty paragraph
    };

    // The paragraph's fonts, pictures and hyphenation over text[start, end), offsets from start.
    PangoAttrList* newAttributes(
        const StyledParagraph& paragraph, const std::string& text, std::size_t start, std::size_t end);
    AttributesOf attributesOf(const StyledParagraph& paragraph, const std::string& text);
    // The paragraph set with the characters of boxed_ in boxes; what pango found no face for besides
    // goes to unknown_.
    TypesetText::Paragraph setWithBoxes(
        const StyledParagraph& paragraph, double width, const FontSpec& fallback);
    // Adds the characters of unknown_ to boxed_; false when none was not there already.
    bool boxUnknown(const StyledParagraph& paragraph);
    // Boxes for the characters of boxed_ in text[from, to), offsets counted from start.
    void addBoxes(
        PangoAttrList* attributes, std::size_t from, std::size_t to, std::size_t start, double size) const;
    void setPiece(
        TypesetText::Paragraph& result, SetLines& set, const StyledParagraph& paragraph, const Piece& piece);
    // One full line of an over-long word.
    void setWordLine(TypesetText::Paragraph& result, SetLines& set, const StyledParagraph& paragraph,
        std::size_t start, std::size_t end, const LineWidths& widths);
    std::pair<bool, bool> availableTraits(const std::string& family, bool bold, bool italic);

    GObjectRef<PangoFontMap> fontMap_;
    GObjectRef<PangoContext> context_;
    std::map<std::tuple<std::string, bool, bool>, std::pair<bool, bool>> traits_;
    std::map<std::string, FaceMetrics> metrics_;
    // Of the paragraph being set: the characters set in boxes, in text order, and where pango showed
    // a character without a face.
    std::vector<MissingGlyph> boxed_;
    std::vector<std::size_t> unknown_;
    // Layouts whose glyphs are copied out, let go of together.
    std::vector<GObjectRef<PangoLayout>> spent_;
};

} // namespace vellory::PDFRenderer

/*
 * Turns laid-out pages into PDF bytes. The callback given to drawPDF writes the document
 * information, then builds one drawer that serves the pages in order, so they share its text
 * setter, margin font and pictures. For each page the drawer paints the art, then the text frame,
 * then at most one line in the margin, turning layout heights into cairo's as it goes. The cairo
 * context is the state they share: a clip is undone before the next step, and text sets its own
 * colour.
 */
#include "export/pdf/internal/PageDrawing.h"

#include "export/ExportError.h"
#include "export/InlineRun.h"
#include "export/pdf/Look.h"
#include "export/pdf/internal/CairoPDF.h"
#include "export/pdf/internal/FrameDrawing.h"
#include "export/pdf/internal/MarginLine.h"
#include "export/pdf/internal/ParagraphSetter.h"
#include "export/pdf/internal/PictureSurfaces.h"

#include <cairo-pdf.h>

#include <algorithm>

namespace vellory::PDFRenderer {

namespace {

// Draws laid pages onto a cairo PDF surface. Cairo's y axis points down from the top of the media
// box; the layout's rectangles have y pointing up from its bottom, so every y is turned over here.
class PageDrawer {
public:
    PageDrawer(cairo_t* cr, DrawingFaces& faces, const Geometry& geometry, const ExportDocument& document,
        const ExportOptions& options)
        : cr_(cr)
        , faces_(faces)
        , geometry_(geometry)
        , document_(document)
        , options_(options)
        , setter_(document.language)
    {
        const Look look = Look::fromOptions(options);
        // Margin text is 10 points at scale 1, held between 9 and 14: a scale of 0.8 gives 9
        // rather than 8, and 1.5 gives 14 rather than 15.
        marginFont_ = {look.family, std::min(14.0, std::max(9.0, 10 * look.scale)), false, false};
    }

    // Later steps paint over earlier ones, so text stays visible where it meets the art.
    void draw(const LaidPage& page)
    {
        const Geometry& geometry = geometry_;
        const Rect area = geometry.textArea(page.info.side);
        if (page.art)
            drawArt(*page.art);
        if (page.frame) {
            // The frame's top edge, found from its bottom: with a media height of 800, area.y 60,
            // offset 20 and a frame 500 high, the top is at 540 from below, which is 260 from
            // above. A larger offset moves the frame down.
            const double top = flip(area.y - page.offset + page.frame->height);
            drawFrame(*page.frame, area.x, top);
        }
        const bool verso = geometry.facing && page.info.side == PageSide::verso;
        // The running head wins over the folio; a page with a count still gets its folio, if it
        // has one, when running heads are off.
        if (page.count && options_.runningHeader)
            drawRunningHead(*page.count, area, verso);
        else if (page.info.folio)
            drawFolio(*page.info.folio, area, verso);
    }

private:
    // Turns over a point, not a rectangle: pass a box's upper edge to get the top that cairo
    // needs.
    double flip(double y) const { return geometry_.mediaBox().height - y; }

    void drawFrame(const TextFrame& frame, double left, double top)
    {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        drawFrameText(cr_, faces_, frame, left, top);
        for (const FramePicture& placed : frame.pictures()) {
            // Without a surface the picture is left out, and the text around it keeps its place.
            if (cairo_surface_t* surface = pictures_.surfaceFor(placed.picture->picture))
                paintPicture(cr_, surface, left + placed.x, top + placed.baseline - placed.picture->height,
                    placed.picture->width, placed.picture->height);
        }
    }

    void drawArt(const Art& art)
    {
        const double slotTop = flip(art.slot.maxY());
        cairo_save(cr_);
        cairo_rectangle(cr_, art.slot.x, slotTop, art.slot.width, art.slot.height);
        // A picture that fills the slot can be larger than it; the clip cuts off the overhang.
        cairo_clip(cr_);
        cairo_surface_t* surface = art.image ? pictures_.surfaceFor(*art.image) : nullptr;
        if (surface != nullptr) {
            const double pixelWidth = cairo_image_surface_get_width(surface);
            const double pixelHeight = cairo_image_surface_get_height(surface);
            const double kx = art.slot.width / pixelWidth;
            const double ky = art.slot.height / pixelHeight;
            // The smaller factor shows the whole picture, the larger covers the slot. For a slot
            // of 400 by 200 and a picture of 1000 by 1000 pixels, the factors are 0.4 and 0.2: fit
            // draws 200 by 200 with 100 free on either side, otherwise 400 by 400 loses 100 above
            // and below.
            const double k = art.crop == PictureCrop::fit ? std::min(kx, ky) : std::max(kx, ky);
            const double width = pixelWidth * k;
            const double height = pixelHeight * k;
            paintPicture(cr_, surface, art.slot.x + (art.slot.width - width) / 2,
                slotTop + (art.slot.height - height) / 2, width, height);
        } else {
            cairo_set_source_rgb(cr_, 0.92, 0.92, 0.92);
            // Paints everything within the clip, which here is just the slot.
            cairo_paint(cr_);
        }
        // Lifts the clip before the brief is drawn, since the brief has a position of its own and
        // may lie outside the slot.
        cairo_restore(cr_);
        if (art.brief)
            drawFrame(*art.brief, art.briefX, flip(art.briefY + art.brief->height));
    }

    void drawRunningHead(std::int64_t count, const Rect& area, bool verso)
    {
        std::string text = document_.runningHead();
        if (options_.pageNumbers)
            text += " / " + std::to_string(count);
        // The count is already part of the text, so it is fitted to the width along with the
        // title.
        const MarginLine line = MarginLine::fitted(setter_, text, marginFont_, area.width);
        const Geometry& geometry = geometry_;
        // Measured down from the top of the media box, so it is not flipped: a top margin of 54
        // puts the baseline 27 below the trim edge, one of 20 puts it 14 below.
        const double baseline = geometry.bleed + std::max(14.0, geometry.top / 2);
        show(line, verso ? area.x : area.maxX() - line.width, baseline);
    }

    void drawFolio(std::int64_t folio, const Rect& area, bool verso)
    {
        const MarginLine line = MarginLine::make(setter_, std::to_string(folio), marginFont_);
        const Geometry& geometry = geometry_;
        double x = geometry.bleed + geometry.trim.width / 2 - line.width / 2;
        if (geometry.facing)
            x = verso ? area.x : area.maxX() - line.width;
        // Measured up from the bottom, hence the flip: a bottom margin of 54 puts the baseline 23
        // above the trim edge, and it never comes nearer than 8.
        show(line, x, flip(geometry.bleed + std::max(8.0, geometry.bottom / 2 - 4)));
    }

    void show(const MarginLine& line, double x, double baseline)
    {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        drawLine(cr_, faces_, line.line, x, baseline);
    }

    cairo_t* cr_;
    DrawingFaces& faces_;
    const Geometry& geometry_;
    const ExportDocument& document_;
    const ExportOptions& options_;
    ParagraphSetter setter_;
    FontSpec marginFont_;
    PictureSurfaces pictures_;
};

} // namespace

std::vector<std::uint8_t> drawPages(std::span<const LaidPage> pages, const Geometry& geometry,
    const ExportDocument& document, const ExportOptions& options, DrawingFaces& faces,
    const ExportProgress& progress)
{
    const Rect media = geometry.mediaBox();
    return drawPDF(media.width, media.height, [&](cairo_surface_t* surface, cairo_t* cr) {
        const std::string title = InlineRun::plainText(document.title);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Vellory");
        if (!document.author.empty())
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, document.author.c_str());
        PageDrawer drawer(cr, faces, geometry, document, options);
        for (const LaidPage& page : pages) {
            // Checked between pages, so a page already begun is finished first.
            if (progress.cancelled())
                break;
            drawer.draw(page);
            // Emits the page and starts a blank one, so it must follow the drawing.
            cairo_show_page(cr);
        }
    });
}

} // namespace vellory::PDFRenderer

/*
 * Turns encoded pictures into cairo image surfaces and paints them scaled into a rectangle.
 * surfaceFor looks a picture up by the address of its bytes and decodes it on a miss, with
 * surfaceOf converting the pixels; paintPicture then draws the result. The map owns the surfaces,
 * so callers borrow what surfaceFor returns and must not destroy it.
 */
#include "export/pdf/internal/PictureSurfaces.h"

#include "pictures/ImageSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace vellory::PDFRenderer {

namespace {

// Cairo's pixels are native-endian 32-bit words with premultiplied alpha.
cairo_surface_t* surfaceOf(const DecodedPicture& picture)
{
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    cairo_surface_t* surface = cairo_image_surface_create(
        picture.hasAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    // A surface in an error state has no pixels to fill; it goes back as it is, for the caller to
    // check and destroy.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t bands = picture.hasAlpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        // Rows advance by cairo's stride, counted in bytes, while the decoded pixels are packed
        // without padding.
        auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* source = picture.pixels.data() + static_cast<std::size_t>(y) * width * bands;
        for (int x = 0; x < width; ++x, source += bands) {
            const std::uint32_t alpha = picture.hasAlpha ? source[3] : 255;
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100,
            // and at alpha 255 a value stays as it was.
            const auto premultiplied = [alpha](std::uint8_t value) { return (value * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (premultiplied(source[0]) << 16) | (premultiplied(source[1]) << 8)
                | premultiplied(source[2]);
        }
    }
    // Cairo has to be told that its pixels were written directly, or it may go on using what it
    // had cached.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Cairo calls this when it lets go of the JPEG bytes; it drops one share of them, not the bytes
// themselves.
void releaseBytes(void* bytes)
{
    delete static_cast<std::shared_ptr<const std::vector<std::uint8_t>>*>(bytes);
}

} // namespace

PictureSurfaces::~PictureSurfaces()
{
    for (const auto& [key, surface] : surfaces_) {
        if (surface != nullptr)
            cairo_surface_destroy(surface);
    }
}

cairo_surface_t* PictureSurfaces::surfaceFor(const ExportDocument::Picture& picture)
{
    if (!picture.data)
        return nullptr;
    const auto found = surfaces_.find(picture.data.get());
    if (found != surfaces_.end())
        return found->second;
    cairo_surface_t* surface = nullptr;
    const auto decoded = ImageSupport::makeThumbnail(
        PictureSource::fromBytes(picture.bytes()), std::max(picture.width, picture.height));
    if (decoded && decoded->width > 0 && decoded->height > 0) {
        surface = surfaceOf(*decoded);
        // Cairo reports failure through a surface in an error state, never a null pointer, so that
        // surface still has to be destroyed.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        } else if (picture.mimeType == "image/jpeg") {
            // Set before the surface is first painted, or cairo keeps the pixels it has already seen.
            auto* keep = new std::shared_ptr<const std::vector<std::uint8_t>>(picture.data);
            // Cairo does not copy these bytes; the share in keep holds them until releaseBytes
            // runs.
            cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, picture.data->data(),
                picture.data->size(), releaseBytes, keep);
        }
    }
    // A null is stored too, so a picture that fails to decode is not tried again each time it is
    // asked for.
    surfaces_.emplace(picture.data.get(), surface);
    return surface;
}

void paintPicture(cairo_t* cr, cairo_surface_t* surface, double x, double y, double width, double height)
{
    const double pixelWidth = cairo_image_surface_get_width(surface);
    const double pixelHeight = cairo_image_surface_get_height(surface);
    cairo_save(cr);
    // cairo_paint covers the whole clip, so the rectangle bounds what is drawn.
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    // Scaling comes after the translation, so x and y stay unscaled: 600 pixels across a width of
    // 150 give a factor of 0.25.
    cairo_scale(cr, width / pixelWidth, height / pixelHeight);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter belongs to the source pattern, so it can be set only once the surface is the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace vellory::PDFRenderer

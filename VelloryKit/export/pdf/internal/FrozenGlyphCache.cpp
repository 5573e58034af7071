#include "export/pdf/internal/FrozenGlyphCache.h"

#include <cairo.h>
#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellory::PDFRenderer {

namespace {

// Where the held lookup tells that it has begun, or that it could not begin.
struct Parking {
    enum class State { starting, parked, failed };

    std::mutex mutex;
    std::condition_variable changed;
    State state = State::starting;
};

Parking& parking()
{
    static auto* made = new Parking; // the parked thread waits on it until the process ends
    return *made;
}

void tell(Parking::State state)
{
    Parking& place = parking();
    const std::lock_guard lock(place.mutex);
    place.state = state;
    place.changed.notify_all();
}

// The user font's only glyph, drawn by never returning: cairo calls this once the glyph has its room
// in the cache, which a font's first glyph always takes on a new page of the cache, frozen until the
// lookup ends.
cairo_status_t park(cairo_scaled_font_t*, unsigned long, cairo_t*, cairo_text_extents_t*)
{
    tell(Parking::State::parked);
    Parking& place = parking();
    std::unique_lock lock(place.mutex);
    place.changed.wait(lock, [] { return false; });
    return CAIRO_STATUS_SUCCESS;
}

void holdLookup()
{
    // Named for what it does, not for the thread that started it (tools that list threads).
    pthread_setname_np(pthread_self(), "vellory-glyphs");
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, park);
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &unit, &unit, options);
    const cairo_glyph_t glyph {0, 0, 0};
    cairo_text_extents_t extents;
    // Returns only when cairo could not make the font or room for its glyph.
    cairo_scaled_font_glyph_extents(font, &glyph, 1, &extents);
    cairo_scaled_font_destroy(font);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    tell(Parking::State::failed);
}

bool freeze()
{
    std::thread(holdLookup).detach();
    Parking& place = parking();
    std::unique_lock lock(place.mutex);
    place.changed.wait(lock, [&] { return place.state != Parking::State::starting; });
    return place.state == Parking::State::parked;
}

} // namespace

bool freezeGlyphCache()
{
    static const bool frozen = freeze();
    return frozen;
}

void dropFontsLetGo()
{
    // cairo keeps the last 256 fonts let go, and holds the last font made until the next is made:
    // making and letting go 257 fonts puts 256 after any let go before. They are of a face of their
    // own, so none is taken for a font cairo keeps.
    constexpr int pushes = 257;
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    for (int size = 1; size <= pushes; ++size) {
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, size, size);
        cairo_scaled_font_destroy(cairo_scaled_font_create(face, &matrix, &unit, options));
    }
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
}

} // namespace vellory::PDFRenderer

#pragma once

namespace vellory::PDFRenderer {

// cairo 1.16 keeps the glyphs of all fonts in one cache. To make room in it, a thread that holds the
// cache's lock takes the lock of the font whose glyphs it drops, while a thread that holds that
// font's lock to look a glyph up may be waiting for the cache's lock: the two wait for each other
// for ever. cairo makes room only when no glyph lookup holds the cache frozen, so one lookup is held
// frozen for the rest of the process, on a thread of its own parked inside it. cairo then never drops
// glyphs to make room and never takes a font's lock under the cache's: each font's glyphs go when
// the font goes.
//
// Call before using cairo fonts on more than one thread; later calls return at once. False when cairo
// could not make the font whose lookup is held (out of memory), in which case nothing is frozen.
bool freezeGlyphCache();

} // namespace vellory::PDFRenderer

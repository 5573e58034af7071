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

// cairo keeps the last 256 fonts let go, glyphs and all, in case they are asked for again; with the
// cache frozen nothing else ever drops those glyphs (a book in Chinese leaves tens of megabytes). This
// pushes the fonts let go before it out of that list by letting go as many fonts that hold no glyph,
// so that they go with their glyphs and faces. Fonts that other threads make and let go meanwhile
// may leave some of those in the list until the next call.
void dropFontsLetGo();

} // namespace vellory::PDFRenderer

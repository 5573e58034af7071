#pragma once

#include <cstdlib>

namespace vellory::testing {

// Makes the program lay text out with the build's own font configuration (tests/fonts), so that
// fonts, text layout and pixels are the same on every machine. Called first thing in main, before
// Qt or pango read the fonts; a FONTCONFIG_FILE already set (CTest sets this one) is kept.
inline void useTestFonts()
{
    ::setenv("FONTCONFIG_FILE", VELLORY_TEST_FONTS_CONF, 0);
}

} // namespace vellory::testing

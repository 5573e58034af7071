#pragma once

namespace vellory::app {

// The look the whole application shares, set once the fonts are registered: the application's
// style (Fusion with its own buttons, menus and scroll bars) in the palette's light colours (the
// windows ask for the light appearance) and Geist as the font of the controls the application
// does not draw itself.
void applyApplicationLook();

} // namespace vellory::app

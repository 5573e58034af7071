#pragma once

class QMenu;
class QToolButton;

namespace vellory::app {

// The look of the section header's menus: a caption-style title (semibold 11, spaced out, in
// Palette.muted) that opens its menu at a click, without a frame or a menu arrow; the menu shows
// its items' tooltips.
void makeCapsMenuButton(QToolButton& button, QMenu& menu);

} // namespace vellory::app

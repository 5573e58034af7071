#pragma once

#include <QFont>

namespace vellory::app {

// The application's sans face (Geist) at a fixed size, by weight: semibold and medium have faces of
// their own, every other weight is the regular face.
QFont readingSansFont(int size, QFont::Weight weight);

// The font with italic and bold added to its own style, when its family has such a face; a family
// without one keeps its plain face rather than a slanted or smeared copy of it.
QFont fontAddingTraits(const QFont& font, bool italic, bool bold);

} // namespace vellory::app

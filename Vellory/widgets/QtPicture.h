#pragma once

#include "pictures/DecodedPicture.h"

#include <QImage>

namespace vellory::app {

// A picture decoded by the picture library as a QImage in the format the screen draws fastest (a
// copy; none for pixels that do not fill the picture), safe to make on any thread.
QImage toQImage(const DecodedPicture& picture);

} // namespace vellory::app

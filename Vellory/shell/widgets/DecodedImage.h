#pragma once

#include "pictures/DecodedPicture.h"

#include <QImage>

namespace vellory::app {

// A picture decoded by the picture library as a QImage, safe to make on any thread.
QImage toQImage(const DecodedPicture& picture);

} // namespace vellory::app

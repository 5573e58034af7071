/*
 * Copies tightly packed RGB or RGBA pixels into a QImage that owns its memory, or returns a null
 * image when the dimensions or the byte count do not fit.
 */
#include "shell/widgets/DecodedImage.h"

#include <cstring>

namespace vellory::app {

QImage toQImage(const DecodedPicture& picture)
{
    const int channels = picture.hasAlpha ? 4 : 3;
    const auto rowBytes = std::size_t(picture.width) * std::size_t(channels);
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() < rowBytes * std::size_t(picture.height))
        return {};
    QImage image(int(picture.width), int(picture.height),
        picture.hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // QImage pads each line to a multiple of four bytes, so rows are copied singly: 5 RGB pixels
    // take 15 bytes in a line of 16.
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(image.scanLine(row), picture.pixels.data() + rowBytes * std::size_t(row), rowBytes);
    return image;
}

} // namespace vellory::app

/*
 * Converts decoded pixels, three or four bytes each, into a QImage that owns its data, or a null
 * image when the size is not positive or the buffer is too short.
 */
#include "widgets/QtPicture.h"

namespace vellory::app {

QImage toQImage(const DecodedPicture& picture)
{
    const auto width = static_cast<int>(picture.width);
    const auto height = static_cast<int>(picture.height);
    const int bands = picture.hasAlpha ? 4 : 3;
    if (width <= 0 || height <= 0
        || picture.pixels.size() < std::size_t(width) * std::size_t(bands) * std::size_t(height))
        return {};
    // The row length is passed because rows are packed: 5 RGB pixels take 15 bytes, where QImage
    // would otherwise expect 16.
    const QImage view(picture.pixels.data(), width, height, width * bands,
        picture.hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // A deep copy in the format the screen draws fastest.
    return view.convertToFormat(picture.hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace vellory::app

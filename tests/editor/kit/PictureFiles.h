#pragma once

#include "support/PictureBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace editortest {

// Picture bytes drawn with Qt: a plain field with a darker band across the top, so that a turned
// or cut picture shows.
inline std::vector<std::uint8_t> pictureBytes(QSize size, const char* format = "PNG", QColor fill = QColor(70, 120, 160))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    for (int y = 0; y < std::max(1, size.height() / 8); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, fill.darker(200));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {encoded.begin(), encoded.end()};
}

using vellory::testing::bytesOf;

// Writes the bytes into the folder under a name shaped like a picture asset's (32 hexadecimal
// digits from the number, a dot, the extension) and returns its path.
inline std::filesystem::path writeAsset(
    const std::filesystem::path& folder, int number, std::string_view extension, const std::vector<std::uint8_t>& bytes)
{
    std::string name = std::to_string(number);
    name = std::string(32 - name.size(), '0') + name + "." + std::string(extension);
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

} // namespace editortest

#pragma once

#include "pictures/PictureType.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace vellory {

// Fills as much of the span as it can from the given offset of a picture file and says how many
// bytes that was: fewer at the end of the file or when reading fails.
using PictureByteReader = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Whether the picture's decoder hands out its rows as it reads them, so that shrinking it on load
// holds a few rows at a time rather than the whole picture: a PNG that is not interlaced, and a
// sequential JPEG whose first scan carries every component. Progressive and multi-scan JPEGs keep
// every coefficient of the picture until the last scan, interlaced PNGs every pixel, and the GIF,
// HEIC, WebP and TIFF decoders a whole frame, tile or strip that the file chooses. Only the header
// is read, segment by segment.
bool decodesInRows(PictureType type, const PictureByteReader& read);

// A reader over bytes already in memory.
PictureByteReader readerOf(std::span<const std::uint8_t> bytes);

} // namespace vellory

#include "pictures/internal/RowDecoding.h"

#include <algorithm>
#include <array>

namespace vellory {

namespace {

constexpr std::uint8_t startOfScan = 0xda;
constexpr std::uint8_t endOfPicture = 0xd9;

// Baseline, extended and arithmetic sequential frames; the progressive, lossless and hierarchical
// ones are decoded whole.
bool isSequentialFrame(std::uint8_t marker)
{
    return marker == 0xc0 || marker == 0xc1 || marker == 0xc9;
}

bool isFrame(std::uint8_t marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Far more segments than any real header holds before its first scan; walking further only costs
// time, and a header given up on counts as one decoded whole.
constexpr int maxHeaderSteps = 4096;

// Markers that stand alone, without a length: the start of the file, TEM and the restart markers.
bool standsAlone(std::uint8_t marker)
{
    return marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
}

// The decoder keeps the whole picture's coefficients unless the first scan holds every component
// of a sequential frame: then it is the only scan and rows leave the decoder as they are read.
bool jpegDecodesInRows(const PictureByteReader& read)
{
    std::uint64_t offset = 2; // past the start-of-picture marker
    int components = 0;
    bool sequential = false;
    for (int step = 0; step < maxHeaderSteps; ++step) {
        std::array<std::uint8_t, 4> head {};
        if (read(offset, head) != head.size() || head[0] != 0xff)
            return false;
        const std::uint8_t marker = head[1];
        if (marker == 0xff) { // fill byte before the marker
            offset += 1;
            continue;
        }
        if (standsAlone(marker)) {
            offset += 2;
            continue;
        }
        if (marker == endOfPicture)
            return false;
        const std::size_t length = std::size_t(head[2]) << 8 | head[3];
        if (length < 2)
            return false;
        if (isFrame(marker) || marker == startOfScan) {
            // Frame: precision, height, width, component count. Scan: component count.
            std::array<std::uint8_t, 6> body {};
            const std::size_t wanted = marker == startOfScan ? 1 : body.size();
            if (length - 2 < wanted || read(offset + 4, std::span(body).first(wanted)) != wanted)
                return false;
            if (marker == startOfScan)
                return sequential && components > 0 && body[0] == components;
            sequential = isSequentialFrame(marker);
            components = body[5];
        }
        offset += 2 + length;
    }
    return false;
}

} // namespace

bool decodesInRows(PictureType type, const PictureByteReader& read)
{
    switch (type) {
    case PictureType::png: {
        // The interlace method is the last byte of the header chunk, which comes first.
        std::array<std::uint8_t, 29> start {};
        return read(0, start) == start.size() && std::equal(start.begin() + 12, start.begin() + 16, "IHDR")
            && start[28] == 0;
    }
    case PictureType::jpeg:
        return jpegDecodesInRows(read);
    case PictureType::gif:
    case PictureType::heic:
    case PictureType::webp:
    case PictureType::tiff:
        return false;
    }
    return false;
}

PictureByteReader readerOf(std::span<const std::uint8_t> bytes)
{
    return [bytes](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
        if (offset >= bytes.size())
            return 0;
        const std::size_t count = std::min<std::uint64_t>(into.size(), bytes.size() - offset);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
        return count;
    };
}

} // namespace vellory

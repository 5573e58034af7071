/*
 * Both factories fill a whole vector before the private constructor moves it into shared,
 * immutable storage, so a span from bytes() is valid only while some copy of the source lives.
 */
#include "pictures/PictureSource.h"

#include <fstream>
#include <iterator>

namespace vellory {

PictureSource::PictureSource(std::vector<std::uint8_t> bytes)
    : bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)))
{
}

PictureSource PictureSource::fromBytes(std::span<const std::uint8_t> bytes)
{
    return PictureSource(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<PictureSource> PictureSource::fromFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // Buffer iterators skip no whitespace; an empty file gives a source without bytes, not an
    // absent one.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return PictureSource(std::move(bytes));
}

} // namespace vellory

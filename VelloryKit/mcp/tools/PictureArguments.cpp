#include "mcp/tools/PictureArguments.h"

#include "mcp/tools/ToolError.h"
#include "mcp/tools/internal/ExactText.h"
#include "model/records/NumberText.h"
#include "platform/Base64.h"
#include "platform/files/FileError.h"
#include "platform/files/Paths.h"
#include "platform/files/RegularFile.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vellory {

namespace {

constexpr std::size_t megabyte = 1024 * 1024;
constexpr std::size_t fileLimitMB = 25;
constexpr std::size_t dataLimitMB = 2;

std::string whole(std::size_t number)
{
    return formatNumber(static_cast<double>(number));
}

// A leading "~" alone or before "/" stands for the home folder; without one the text stays.
std::string expandedTilde(const std::string& path)
{
    if (path != "~" && !path.starts_with("~/"))
        return path;
    try {
        return paths::homeFolder().string() + path.substr(1);
    } catch (const std::exception&) {
        return path;
    }
}

// The path as the sentence names it: a NUL written as the JSON escape the client sent.
std::string visibleNULs(const std::string& path)
{
    std::string text;
    for (const char c : path)
        text += c == '\0' ? std::string("\\u0000") : std::string(1, c);
    return text;
}

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string PictureArguments::loadPictureFile(const std::string& path)
{
    const std::string expanded = expandedTilde(path);
    if (!expanded.starts_with('/'))
        throw ToolError::invalidArguments(
            "'" + visibleNULs(path) + "' is not an absolute path. Give the full path of the image file.");
    // The system would end the path at a NUL and open the file named before it.
    if (expanded.find('\0') != std::string::npos)
        throw ToolError::invalidArguments("There is no file at " + visibleNULs(expanded) + ".");
    // Any absolute path may be read by design, so a link is followed to what it leads to (authors
    // keep linked picture folders); that must still be a regular file within the limit.
    try {
        return readRegularFile(expanded, fileLimitMB * megabyte, FileLinks::follow).str();
    } catch (const FileError& error) {
        switch (error.code().value()) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case EISDIR:
        case ENODEV:
            throw ToolError::invalidArguments("There is no file at " + expanded + ".");
        case EFBIG: {
            std::error_code unknown;
            const auto size = std::filesystem::file_size(expanded, unknown);
            throw ToolError::invalidArguments("The file is "
                + whole(unknown ? fileLimitMB : static_cast<std::size_t>(size) / megabyte) + " MB; the limit is "
                + whole(fileLimitMB) + " MB.");
        }
        default:
            throw ToolError::failed("Could not read " + expanded + ": " + error.code().message());
        }
    }
}

std::string PictureArguments::decodePictureData(std::string_view data)
{
    std::string_view text = text::trimWhitespaceAndNewlines(data);
    if (text.starts_with("data:")) {
        if (const auto comma = text.find(','); comma != std::string_view::npos)
            text.remove_prefix(comma + 1);
    }
    // Measured before decoding, so that nothing beyond the limit is ever allocated.
    const auto characters
        = static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isBase64Character));
    const std::size_t size = characters / 4 * 3 + (characters % 4 == 0 ? 0 : characters % 4 - 1);
    if (size > dataLimitMB * megabyte)
        throw ToolError::invalidArguments("The image is " + whole(size / 1024)
            + " KB; base64 is for images up to " + whole(dataLimitMB)
            + " MB. Save it to a file and pass its path.");
    std::optional<std::string> bytes = base64Decoded(text);
    if (!bytes || bytes->empty())
        throw ToolError::invalidArguments("'data' is not valid base64.");
    return std::move(*bytes);
}

std::int64_t PictureArguments::splitOffset(std::string_view quoted, const Block& block)
{
    if (quoted.empty())
        throw ToolError::invalidArguments("split_after is empty. Quote the text the picture goes after.");
    if (!holdsText(block.kind) || block.kind == BlockKind::illustration)
        throw ToolError::invalidArguments("Block " + block.id + " is a " + std::string(rawValue(block.kind))
            + " and cannot be split. Use position before or after instead.");
    const std::string_view text = block.text.str();
    const auto found = ExactText::occurrences(text, quoted, ExactText::Overlap::count, 2);
    if (found.empty())
        throw ToolError::invalidArguments("Block " + block.id
            + " does not contain the split_after text exactly as given. Quote it from the block's text in "
              "get_section.");
    if (found.size() > 1)
        throw ToolError::invalidArguments("The split_after text appears more than once in block " + block.id
            + ". Quote more of it, up to where the picture goes.");
    return text::utf16OffsetForByteIndex(text, found[0].end);
}

} // namespace vellory

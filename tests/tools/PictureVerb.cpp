/*
 * Shows what ImageSupport makes of a picture file: its format and size, a preview, or a form fit
 * for export. run picks the branch by action and argument count, reads the file whole into memory,
 * and prints one JSON object about the result. For the two converting actions the picture goes to
 * the OUT file before the JSON is printed. Bad input is thrown as BadArgument from wherever it is
 * noticed and leaves through reportingBadInput.
 */
#include "VerbArguments.h"
#include "pictures/ImageSupport.h"
#include "platform/json/JSONValue.h"
#include "tools/Devtool.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace vellory::devtool {
namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BadArgument("Cannot open " + path + ".");
    // Stream buffer iterators take every byte as it is; formatted reading would skip bytes that
    // look like white space, such as 0x20 or 0x0A.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Small writes can sit in the stream's buffer, so the flush comes before the check to bring
    // out an error such as a full disk. A file that could not be opened is caught here too, since
    // the stream has then already failed.
    if (!out.flush())
        throw BadArgument("Cannot write " + path + ".");
}

// Being noreturn, it tells the compiler that the code after a call, which dereferences the
// optional, runs only when there is a value.
[[noreturn]] void refuse(const std::string& path)
{
    throw BadArgument(path + " is not a picture the library accepts (PNG, JPEG, GIF, HEIC, WebP or TIFF).");
}

int run(std::span<char*> arguments)
{
    const std::string action = arguments[0];
    // The argument count is part of the choice: a known action with too few or too many arguments
    // matches neither branch and ends at the usage message.
    if (action == "inspect" && arguments.size() == 2) {
        const std::string path = arguments[1];
        const auto info = ImageSupport::inspect(fileBytes(path));
        if (!info)
            refuse(path);
        std::cout << JSONValue(JSONValue::Object {
                                   {"fileExtension", info->fileExtension},
                                   {"width", info->width},
                                   {"height", info->height},
                                   {"upright", ImageSupport::isUpright(fileBytes(path))},
                               })
                         .prettyText()
                  << '\n';
        return 0;
    }
    if ((action == "preview" || action == "exportable") && arguments.size() == 4) {
        const std::string path = arguments[1];
        // Checked before the file is read, so a MAX of 0 or 100001 is refused without opening
        // FILE.
        const std::int64_t max = wholeNumber("MAX", arguments[2], 1, 100000);
        const std::vector<std::uint8_t> bytes = fileBytes(path);
        JSONValue::Object result;
        if (action == "preview") {
            const auto preview = ImageSupport::makePreview(bytes, max);
            if (!preview)
                refuse(path);
            // Written only once there is a preview, so a refused picture leaves an existing OUT
            // file as it was.
            writeBytes(arguments[3], preview->data);
            result = {{"mimeType", preview->mimeType}, {"width", preview->width}, {"height", preview->height},
                {"bytes", static_cast<std::int64_t>(preview->data.size())}};
        } else {
            const auto exportable = ImageSupport::makeExportable(bytes, max);
            if (!exportable)
                refuse(path);
            writeBytes(arguments[3], exportable->data);
            // "unchanged" compares the bytes themselves: it is true when the exportable form
            // equals the input file byte for byte, not merely in format or size.
            result = {{"fileExtension", exportable->fileExtension}, {"mimeType", exportable->mimeType},
                {"width", exportable->width}, {"height", exportable->height},
                {"bytes", static_cast<std::int64_t>(exportable->data.size())},
                {"unchanged", exportable->data == bytes}};
        }
        std::cout << JSONValue(std::move(result)).prettyText() << '\n';
        return 0;
    }
    throw BadArgument(
        "Use picture inspect FILE, picture preview FILE MAX OUT or picture exportable FILE MAX OUT.");
}

} // namespace

int picture(std::span<char*> arguments)
{
    return reportingBadInput(run, arguments);
}

} // namespace vellory::devtool

#include "export/Exporter.h"
#include "platform/text/Graphemes.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string_view>

namespace vellory::Exporter {

namespace {

// Most file systems take names of at most 255 bytes.
constexpr std::size_t nameLimit = 255;
// The longest ending the exporter adds to a cleaned name: the picture folder's.
constexpr std::string_view folderEnding = " images";
constexpr std::int64_t maxCharacters = 120;

bool replacedInNames(UChar32 c)
{
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '?':
    case '%':
    case '*':
    case '|':
    case '"':
    case '<':
    case '>':
        return true;
    default:
        break;
    }
    // Controls (line feed, carriage return and tab among them), invisible format characters such as
    // the bidirectional overrides that make a name read differently from what it is, and line and
    // paragraph separators.
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

std::string replaceForbidden(std::string_view title)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(title.data());
    std::string result;
    result.reserve(title.size());
    std::size_t index = 0;
    while (index < title.size()) {
        const std::size_t start = index;
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, index, title.size(), c);
        if (replacedInNames(c))
            result += '-';
        else if (c == 0xFFFD)
            result += "\xEF\xBF\xBD"; // ill-formed bytes are never copied into a name
        else
            result.append(title.substr(start, index - start));
    }
    return result;
}

// White space, line breaks and dots at either end; a "-" at the start too, so that no name reads as
// an option to a program it is handed to.
std::string_view trimEnds(std::string_view name)
{
    for (;;) {
        const std::string_view before = name;
        name = text::trimWhitespaceAndNewlines(name);
        while (!name.empty() && (name.front() == '.' || name.front() == '-'))
            name.remove_prefix(1);
        while (!name.empty() && name.back() == '.')
            name.remove_suffix(1);
        if (name == before)
            return name;
    }
}

// The name cut between characters so that it and the ending fit the file system's limit.
std::string_view fitted(std::string_view name, std::string_view ending)
{
    if (name.size() + ending.size() <= nameLimit)
        return name;
    return name.substr(0, graphemes::boundaryAtOrBefore(name, nameLimit - ending.size()));
}

} // namespace

std::string cleanFileName(std::string_view title)
{
    const std::string replaced = replaceForbidden(title);
    const std::string_view trimmed = trimEnds(replaced);
    std::string_view name = trimmed.substr(0, graphemes::forward(trimmed, 0, maxCharacters));
    name = fitted(name, folderEnding);
    // Only a single character longer than the limit can leave nothing.
    return name.empty() ? "Untitled" : std::string(name);
}

std::string pictureFolderName(const std::filesystem::path& file)
{
    const std::string stem = file.filename().stem().string();
    return std::string(fitted(stem, folderEnding)) + std::string(folderEnding);
}

std::string defaultFileName(const Project& project, const ExportOptions& options)
{
    std::string base = project.title.empty() ? "Untitled project" : project.title;
    if (options.sectionID) {
        if (const auto section = findSection(project, *options.sectionID))
            base += " - " + section->displayTitle();
    }
    if (options.format == ExportFormat::pdf && options.printAs == PrintAs::sheets)
        base += " - sheets";
    return cleanFileName(base) + "." + std::string(fileExtension(options.format));
}

std::string suggestedFileName(const Project& project, const ExportOptions& options)
{
    return defaultFileName(project, options);
}

} // namespace vellory::Exporter

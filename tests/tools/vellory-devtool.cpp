// vellory-devtool: a command-line helper for tests and for checking the library's file forms by
// hand. Not installed. Each verb is one row of the table in main.

#include "model/file/JSONRecordError.h"
#include "model/file/ProjectFile.h"
#include "support/TestFonts.h"
#include "tools/Devtool.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace vellory::devtool {

// Opens in binary mode so the bytes arrive as they are on disk, with no newline translation on any
// platform. A file that cannot be opened throws a ToolError with the system's reason.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ToolError {"Cannot open " + path + ": " + std::strerror(errno)};
    std::ostringstream bytes;
    // An empty file inserts nothing and sets the fail bit on bytes, not on in; str() then still
    // returns an empty string, so emptiness is left for the parser to judge.
    bytes << in.rdbuf();
    return bytes.str();
}

Project readProject(const std::string& path)
{
    try {
        return ProjectFile::read(readFile(path));
    } catch (const JSONRecordError& error) {
        // Only JSONRecordError is translated, to put the path in front of the message. The error
        // readFile throws already names it.
        throw ToolError {path + " cannot be read: " + error.message()};
    }
}

} // namespace vellory::devtool

namespace {

using namespace vellory;
using namespace vellory::devtool;

void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw ToolError {"Cannot create " + path + ": " + std::strerror(errno)};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers, so a full disk may show only here. Left to the destructor, that failure
    // would be lost. A failed write above also ends here, since the stream stays in its error
    // state.
    if (!out.flush())
        throw ToolError {"Cannot write " + path + ": " + std::strerror(errno)};
}

// Reads a project file and writes it back in the form this program writes.
int roundtrip(std::span<char*> args)
{
    const std::string in = args[0], out = args[1];
    const Project project = readProject(in);
    if (project.isNewerFormat())
        std::cerr << "warning: " << in << " was written by a newer program; unknown keys are dropped\n";
    // The input is read and the new bytes are made before OUT is opened and truncated, so IN and
    // OUT may be the same path, and a failed read leaves OUT as it was.
    writeFile(out, ProjectFile::write(project));
    return 0;
}

struct Verb {
    std::string_view name;
    std::string_view arguments;
    // Both bounds count the words after the verb, flags included: "PROJECT QUERY" is 2 and
    // "PROJECT QUERY --limit 5" is 4. Three words also pass, so the verb itself has to deal with a
    // flag that lacks its value.
    std::size_t fewestArguments;
    std::size_t mostArguments;
    int (*run)(std::span<char*>);
};

constexpr Verb verbs[] = {
    {"roundtrip", "IN OUT", 2, 2, roundtrip},
    {"search", "PROJECT QUERY [--limit N]", 2, 4, search},
    {"diff", "ORIGINAL PROPOSED", 2, 2, diff},
    {"mentions", "PROJECT SECTION_ID", 2, 2, mentions},
    {"unlinked", "PROJECT", 1, 1, unlinked},
    {"progress", "PROJECT --today YYYY-MM-DD --days N", 5, 5, progress},
    {"picture", "inspect FILE | preview FILE MAX OUT | exportable FILE MAX OUT", 2, 4, picture},
    {"export-options", "PROJECT", 1, 1, exportOptions},
    {"export-document", "PROJECT [--section ID]", 1, 3, exportDocument},
    {"sheets", "--pages N --trim a4|a5|letter|WxH [--options SHEET_OPTIONS_JSON]", 4, 6, sheets},
    {"store", "LIBRARY SCRIPT.json", 2, 2, store},
};

int usage()
{
    std::cerr << "usage:\n";
    for (const auto& verb : verbs)
        std::cerr << "  vellory-devtool " << verb.name << ' ' << verb.arguments << '\n';
    return 2;
}

} // namespace

// The exit status tells the outcomes apart: 2 for wrong usage, 1 for an error caught here,
// otherwise what the verb returns.
int main(int argc, char** argv)
{
    vellory::testing::useTestFonts();
    if (argc < 2)
        return usage();
    const std::string_view name = argv[1];
    for (const auto& verb : verbs) {
        if (verb.name != name)
            continue;
        // Cannot wrap below zero, as argc is at least 2 here. "vellory-devtool diff a b" has argc
        // 4 and so a count of 2.
        const auto count = static_cast<std::size_t>(argc - 2);
        if (count < verb.fewestArguments || count > verb.mostArguments)
            return usage();
        try {
            return verb.run(std::span<char*>(argv + 2, count));
        } catch (const ToolError& error) {
            std::cerr << "vellory-devtool: " << error.message << '\n';
            return 1;
        } catch (const JSONRecordError& error) {
            std::cerr << "vellory-devtool: " << error.message() << '\n';
            return 1;
        }
    }
    return usage();
}

// vellory-toolcall LIBRARY TOOL 'JSON' [--actor NAME]: runs one MCP tool call on a library folder,
// the way a client's call reaches the registry, prints the result as the client receives it
// ({"content": […], "isError": …} on one line), and saves. For tests and for trying a tool by hand;
// never installed. An unknown tool, which a client receives as a protocol error, ends with status 2.
//
// The open project is the one the application would open on a start with that library: the project
// it remembers in its preferences (${XDG_CONFIG_HOME:-~/.config}/vellory), when the library holds
// it, else the library's first, with the remembered section in it. A call without project_id works
// on that project, as it would through the application's server. The preferences are only read.
//
// In place of the JSON, "-" reads it from standard input and "@FILE" from the file, for arguments
// beyond what a command line holds (a picture of megabytes in base64).

#include "export/ExportError.h"
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/json/JSONValue.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibrarySession.h"
#include "store/LibraryStore.h"
#include "store/ProjectStorage.h"
#include "store/StoreError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace vellory;

JSONValue clientResult(JSONValue::Array content, bool isError)
{
    return JSONValue::Object {{"content", std::move(content)}, {"isError", isError}};
}

// The arguments' text: as given, or read from standard input ("-") or a file ("@FILE").
std::optional<std::string> argumentsFrom(const std::string& given)
{
    if (given != "-" && !given.starts_with('@'))
        return given;
    std::ifstream file;
    if (given != "-") {
        file.open(given.substr(1), std::ios::binary);
        if (!file) {
            std::cerr << "vellory-toolcall: cannot read " << given.substr(1) << ": " << std::strerror(errno) << "\n";
            return std::nullopt;
        }
    }
    std::istream& in = given == "-" ? std::cin : file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    std::string actor = "vellory-toolcall";
    if (argc == 6 && std::string_view(argv[4]) == "--actor") {
        actor = argv[5];
    } else if (argc != 4) {
        std::cerr << "usage: vellory-toolcall LIBRARY TOOL ('JSON' | - | @FILE) [--actor NAME]\n"
                     "  A call without project_id works on the project Vellory would open with LIBRARY:\n"
                     "  the one it last had open, else the library's first.\n";
        return 64;
    }
    const std::string library = argv[1], tool = argv[2];
    const std::optional<std::string> argumentsText = argumentsFrom(argv[3]);
    if (!argumentsText)
        return 66;

    ManualMainQueue queue;
    LibraryStore store(queue, ProjectStorage(library));
    if (store.loadError())
        std::cerr << "vellory-toolcall: " << *store.loadError() << "\n";
    LibrarySession session(store);
    const UserDefaults preferences(UserDefaults::standardPath());
    const LibraryFocus start = LibrarySession::startingFocus(store, preferences);
    session.setFocusedProjectID(start.projectID);
    session.setFocusedSectionID(start.sectionID);
    const ToolRegistry registry(store, std::nullopt, &session);

    int status = 0;
    JSONValue response;
    try {
        std::optional<JSONValue> arguments;
        try {
            arguments = JSONValue::parse(*argumentsText);
        } catch (const JSONValue::ParseError&) {
            // The registry words and logs text that is not JSON.
            registry.run(tool, *argumentsText, actor);
        }
        response = clientResult(registry.call(tool, *arguments, actor).content(), false);
    } catch (const ToolError& error) {
        if (error.kind() == ToolError::Kind::unknownTool) {
            std::cerr << "vellory-toolcall: " << error.message() << "\n";
            status = 2;
        } else {
            response = clientResult(ToolResult::textContent(error.message()), true);
        }
    } catch (const StoreError& error) {
        response = clientResult(ToolResult::textContent(error.message()), true);
    } catch (const ExportError& error) {
        response = clientResult(ToolResult::textContent(error.message()), true);
    }
    if (status == 0)
        std::cout << response.compactText() << "\n" << std::flush;

    store.flushDirty();
    if (store.storageError()) {
        std::cerr << "vellory-toolcall: " << *store.storageError() << "\n";
        return 1;
    }
    return status;
}

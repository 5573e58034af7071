#pragma once

#include "core/FileReveal.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vellory {
class MCPServer;
}

namespace vellory::app {

// What the MCP views say about the server, and the two ways of connecting a client to it.
namespace MCPStatus {

// "Running on port 8417", "Starting…", "Stopped", "Off" or the listening failure.
QString statusText(const MCPServer& server);
// The header bar's words: "MCP ready", "MCP client connected", "3 MCP clients", "MCP starting",
// "MCP stopped", "MCP off".
QString summary(const MCPServer& server);
QColor dotColor(const MCPServer& server);

// A port typed by the author: spaces and tabs around it, an optional "+", digits only, 1024…65535.
std::optional<std::uint16_t> parsedPort(const QString& text);

// The command line with the token replaced by sixteen bullets, for showing while the token is hidden.
QString maskedCommand(const MCPServer& server);
inline const QString hiddenToken = QString(16, QChar(0x2022));

// The desktop client's entry: {"mcpServers": {"vellory": {"command": helper}}}, pretty-printed.
QString desktopClientConfig(const std::filesystem::path& helper);
// vellory-mcp beside this application's executable, when it is there.
std::optional<std::filesystem::path> helperPath();
// ${XDG_CONFIG_HOME:-~/.config}/Claude.
std::filesystem::path desktopClientFolder();
inline constexpr const char* desktopClientFile = "claude_desktop_config.json";

enum class RevealOutcome { fileShown, folderOpened, nothingThere };
// Shows the desktop client's configuration file, else opens its folder, else there is nothing to
// show (the caller sounds the bell).
RevealOutcome revealDesktopClientConfig(
    const std::filesystem::path& folder, const FileReveal::Routes& routes = FileReveal::systemRoutes());

} // namespace MCPStatus

} // namespace vellory::app

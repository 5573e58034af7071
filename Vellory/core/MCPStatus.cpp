/*
 * Puts the MCP server's state into words and a colour, and prepares what an author needs to
 * connect a client. The status functions read the server at each call and keep nothing, so a view
 * has to ask again after a change. The others work on text and paths; showing the client's
 * configuration file is handed to FileReveal, and its outcome is translated for the caller.
 */
#include "core/MCPStatus.h"

#include "mcp/server/MCPServer.h"
#include "platform/files/Paths.h"
#include "platform/json/JSONValue.h"
#include "widgets/Palette.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>

namespace vellory::app::MCPStatus {

QString statusText(const MCPServer& server)
{
    const auto& state = server.state();
    switch (state.kind) {
    case MCPServer::State::Kind::running:
        return QStringLiteral("Running on port %1").arg(state.port);
    case MCPServer::State::Kind::starting:
        return QStringLiteral("Starting\u2026");
    case MCPServer::State::Kind::stopped:
        // A server that is switched on but not running reads "Stopped"; one that is switched off
        // reads "Off".
        return server.isEnabled() ? QStringLiteral("Stopped") : QStringLiteral("Off");
    case MCPServer::State::Kind::unavailable:
        return QString::fromStdString(state.message);
    }
    return {};
}

QString summary(const MCPServer& server)
{
    switch (server.state().kind) {
    case MCPServer::State::Kind::running: {
        const auto clients = server.clients().size();
        if (clients == 0)
            return QStringLiteral("MCP ready");
        if (clients == 1)
            return QStringLiteral("MCP client connected");
        return QStringLiteral("%1 MCP clients").arg(clients);
    }
    case MCPServer::State::Kind::starting:
        return QStringLiteral("MCP starting");
    case MCPServer::State::Kind::stopped:
        return QStringLiteral("MCP stopped");
    case MCPServer::State::Kind::unavailable:
        return QStringLiteral("MCP off");
    }
    return {};
}

QColor dotColor(const MCPServer& server)
{
    return server.isRunning() ? Palette::green() : Palette::muted();
}

std::optional<std::uint16_t> parsedPort(const QString& text)
{
    QString trimmed = text;
    while (
        !trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
        trimmed.chop(1);
    // One plus sign goes, and only after the trimming: " +8417" passes, while "++8417" and "+
    // 8417" fail at the digit check.
    if (trimmed.startsWith(QLatin1Char('+')))
        trimmed.remove(0, 1);
    // Five digits are enough for 65535 and keep the number at 99999 or below, so it cannot
    // overflow. Leading zeros count towards the five: "08417" gives 8417, "008417" is refused.
    if (trimmed.isEmpty() || trimmed.size() > 5)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const QChar digit : trimmed) {
        // Compared with 0 to 9 directly, because QChar's isDigit also accepts digits of other
        // scripts, for which the subtraction below would give wrong values.
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(digit.unicode() - '0');
    }
    // Has to come before the cast to 16 bits, which would turn 70000 into 4464. Ports below 1024
    // are customarily reserved for privileged processes.
    if (value < 1024 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

QString maskedCommand(const MCPServer& server)
{
    auto command = QString::fromStdString(server.setupCommand());
    // Replaces each occurrence, but by literal match: the command has to spell the token just as
    // token() does, or it would stay readable.
    return command.replace(QString::fromStdString(server.token()), hiddenToken);
}

QString desktopClientConfig(const std::filesystem::path& helper)
{
    // Laid out as the desktop client's own file is ("key": value, two spaces a level), so that it
    // can be pasted in as it stands; only the path needs escaping, and "/" is left as it is.
    const auto quoted = [](const std::string& text) { return JSONValue(text).compactText(); };
    const std::string text = "{\n"
                             "  \"mcpServers\": {\n"
                             "    " + quoted(std::string(MCPServer::serverName)) + ": {\n"
                             "      \"command\": " + quoted(helper.string()) + "\n"
                             "    }\n"
                             "  }\n"
                             "}";
    return QString::fromStdString(text);
}

std::optional<std::filesystem::path> helperPath()
{
    const QFileInfo helper(QCoreApplication::applicationDirPath() + QStringLiteral("/vellory-mcp"));
    // A folder of that name, or a file without execute permission, counts as no helper.
    if (!helper.isFile() || !helper.isExecutable())
        return std::nullopt;
    return std::filesystem::path(helper.absoluteFilePath().toStdString());
}

std::filesystem::path desktopClientFolder()
{
    // One step up from this application's own configuration folder, to stand beside it.
    return paths::configFolder().parent_path() / "Claude";
}

RevealOutcome revealDesktopClientConfig(const std::filesystem::path& folder, const FileReveal::Routes& routes)
{
    std::error_code ignored;
    const auto file = folder / desktopClientFile;
    // Asked first because reveal does not check that its item exists and would pass a missing
    // file's address to the file manager.
    if (std::filesystem::exists(file, ignored)) {
        switch (FileReveal::reveal(file, routes)) {
        case FileReveal::Outcome::shown:
            return RevealOutcome::fileShown;
        case FileReveal::Outcome::folderOpened:
            return RevealOutcome::folderOpened;
        // reveal has by now tried this same folder as its second route, so the failure is final
        // and the attempt below is not made.
        case FileReveal::Outcome::failed:
            return RevealOutcome::nothingThere;
        }
    }
    // Comes into play when the file is missing: an existing folder is still worth opening.
    if (std::filesystem::is_directory(folder, ignored) && routes.openFolder
        && routes.openFolder(QUrl::fromLocalFile(QString::fromStdString(folder.string()))))
        return RevealOutcome::folderOpened;
    return RevealOutcome::nothingThere;
}

} // namespace vellory::app::MCPStatus

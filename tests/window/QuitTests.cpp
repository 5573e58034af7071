/*
 * Checks three ways for the application to end: a signal caught in the test's own event loop,
 * closing the main window, and a signal to the real binary running as a separate process. The
 * first two go through runUntilQuit(); the last edits a project over HTTP with McpClient before it
 * sends the signal. The signal tests then read the project file back from disk.
 */
#include "model/file/ProjectFile.h"
#include "settings/SettingsWindow.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/SampleData.h"
#include "support/AppTestSupport.h"
#include "window/MainWindow.h"
#include "window/QuitSignals.h"
#include "window/VelloryApp.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace apptest;

namespace {

// Runs the event loop until something quits it; false when it had to be stopped after a while.
bool runUntilQuit(const std::function<void()>& start)
{
    bool stoppedByTest = false;
    // Queued so that it runs once exec() is under way; a quit requested before that would have no
    // effect.
    QTimer::singleShot(0, start);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stoppedByTest = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    QApplication::exec();
    return !stoppedByTest;
}

// A port nothing listens on now.
std::uint16_t freePort()
{
    // Port 0 lets the system pick one. The server closes as the function returns, which frees the
    // port for the application.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// An MCP client made of curl: what a user's own scripts would do.
class McpClient {
public:
    explicit McpClient(std::uint16_t port)
        : endpoint_(QStringLiteral("http://127.0.0.1:%1/mcp").arg(port))
    {
    }

    // The session's identifier; none while the application does not answer yet.
    std::optional<std::string> initialize() const
    {
        // The identifier comes in a response header, so just the headers are fetched. When curl
        // gets no connection its output holds no header, nothing matches, and the caller can try
        // again.
        const auto headers = post({},
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
            R"("capabilities":{},"clientInfo":{"name":"curl","version":"1"}}})",
            true);
        // Header names are case-insensitive, hence the i; the m lets ^ match at the start of a
        // line inside the text.
        static const QRegularExpression sessionHeader(QStringLiteral("(?im)^mcp-session-id:\\s*(\\S+)"));
        const auto match = sessionHeader.match(QString::fromStdString(headers));
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toStdString();
    }

    // params is pasted into the request as it is, so it must already be a valid JSON object.
    std::string call(const std::string& session, const std::string& params) const
    {
        return post(
            session, R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":)" + params + "}", false);
    }

private:
    std::string post(const std::string& session, const std::string& body, bool headersOnly) const
    {
        // The application makes its token as it starts.
        const auto token = UserDefaults(UserDefaults::standardPath()).string("mcpToken").value_or("");
        // curl gives up after 10 seconds, before the 15 that waitForFinished() allows, so it
        // normally ends by itself before its output is read.
        QStringList arguments {QStringLiteral("--silent"), QStringLiteral("--max-time"), QStringLiteral("10"),
            QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + QString::fromStdString(token),
            QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"), QStringLiteral("-H"),
            QStringLiteral("Accept: application/json, text/event-stream"), QStringLiteral("--data-binary"),
            QString::fromStdString(body), endpoint_};
        if (!session.empty())
            arguments << QStringLiteral("-H")
                      << QStringLiteral("Mcp-Session-Id: ") + QString::fromStdString(session);
        if (headersOnly)
            arguments << QStringLiteral("--dump-header") << QStringLiteral("-") << QStringLiteral("--output")
                      << QStringLiteral("/dev/null");
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        curl.waitForFinished(15000);
        return curl.readAllStandardOutput().toStdString();
    }

    QString endpoint_;
};

// Opens the storage anew and reads the file, so a change that is still only in the store's memory
// does not count.
std::string savedTitle(const AppHome& home, const std::string& projectID)
{
    ProjectStorage storage(home.library());
    return ProjectFile::read(vellory::testing::readFile(storage.projectURL(projectID))).title;
}

} // namespace

TEST(Quit, aQuitSignalWritesTheUnsavedChangesThroughTheEventLoop)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        AppHome home;
        home.addProjects({SampleData::project()});
        auto model = home.makeModel();
        auto& store = model->store();
        // An hour keeps the timed saves out of the test, so what is on disk afterwards was written
        // because of the signal.
        store.setSaveDelay(std::chrono::hours(1));
        store.setMaxSaveLatency(std::chrono::hours(1));
        const auto projectID = *model->projectID();
        store.library().update(projectID, {.title = std::string("Renamed before the signal")}, true);

        // Must exist before the signal is raised: by default SIGTERM and SIGINT end the process,
        // which here is the test itself.
        QuitSignals quitSignals;
        EXPECT_TRUE(runUntilQuit([signal] { ::raise(signal); }));
        EXPECT_EQ(savedTitle(home, projectID), "Renamed before the signal");
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
}

TEST(Quit, closingTheMainWindowQuitsEvenWithTheSettingsOpen)
{
    AppHome home;
    VelloryApp app(mainQueue());
    EXPECT_TRUE(runUntilQuit([&] {
        app.activate();
        app.openSettings();
        // The delay gives the settings window time to open. Qt quits by default when the last
        // window closes, so with the settings still open, closing the main window has to end the
        // loop in another way.
        QTimer::singleShot(50, [&] { app.mainWindow().close(); });
    }));
}

TEST(Quit, anEditThroughMCPIsSavedWhenASignalEndsTheApplicationAtOnce)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        AppHome home;
        const auto sample = SampleData::project();
        const auto blockID = sample.sections[0].children[0].blocks[0].id;
        home.addProjects({sample});
        const auto port = freePort();
        // Set before systemEnvironment() copies the variables for the child, or the child would
        // not see the port.
        home.environment().set("VELLORY_MCP_PORT", std::to_string(port));

        QProcess vellory;
        vellory.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        vellory.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        vellory.start(QStringLiteral(VELLORY_BINARY), {});
        ASSERT_TRUE(vellory.waitForStarted(5000));

        const McpClient client(port);
        std::optional<std::string> session;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (session = client.initialize()).has_value(); }, 20000));
        const auto answer = client.call(*session,
            R"({"name":"suggest_edit","arguments":{"block_id":")" + blockID
                + R"(","text":"The ferry left at ten."}})");
        // The signal follows right after this check, so the edit has to be known as accepted here.
        ASSERT_NE(answer.find(R"("isError":false)"), std::string::npos) << answer;
        ::kill(static_cast<pid_t>(vellory.processId()), signal);

        ASSERT_TRUE(vellory.waitForFinished(20000));
        // QProcess reports a process killed by a signal as CrashExit, so a normal exit with 0
        // shows that the signal was handled.
        EXPECT_EQ(vellory.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vellory.exitCode(), 0);
        // The process ends without freeing its memory piece by piece, but it still puts its own
        // things away: the next start finds no instance's lock or socket.
        EXPECT_TRUE(std::filesystem::is_empty(home.path() / "runtime" / "vellory"));
        const auto saved = ProjectFile::read(
            vellory::testing::readFile(ProjectStorage(home.library()).projectURL(sample.id)));
        const auto& suggestions = saved.sections[0].children[0].blocks[0].suggestions;
        ASSERT_EQ(suggestions.size(), 1u);
        EXPECT_EQ(std::string(suggestions[0].proposedText), "The ferry left at ten.");
    }
}

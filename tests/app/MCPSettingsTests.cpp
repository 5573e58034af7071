/*
 * Checks the MCP settings tab, the header bar's indicator and its popover against a real server
 * owned by a model. Most tests start from an MCPTab, which waits until the server has left its
 * starting state and then builds the tab; indicators made beside it share its model and its
 * hand-driven timers. A change to the server must show in all of these views, and clients speaking
 * HTTP to its endpoint prove which tokens it accepts and how clients are counted. Time for the
 * "Copied" labels and the indicator's halo moves only when a test advances the fake clock. The
 * configuration text, the reveal routes and the popover's placing are also checked through static
 * functions with plain values.
 */
#include "app/CurlMCPClient.h"
#include "app/WindowTestSupport.h"
#include "mcp/server/MCPServer.h"
#include "mcpstatus/MCPIndicator.h"
#include "mcpstatus/MCPPopover.h"
#include "mcpstatus/MCPSettings.h"
#include "mcpstatus/MCPStatus.h"
#include "platform/json/JSONValue.h"
#include "platform/tasks/ManualMainQueue.h"
#include "widgets/CommandText.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/Toggle.h"
#include "window/HeaderBar.h"
#include "window/RootView.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>

#include <fstream>

using namespace apptest;

namespace {

// The mask has a fixed length of 16, whatever the length of the token it stands for.
const QString bullets = QString(16, QChar(0x2022));

// Any state other than starting ends the wait, a failure to listen included, so a true result does
// not mean that the server runs; callers check the kind themselves.
bool waitUntilSettled(MCPServer& server)
{
    return waitFor([&] { return server.state().kind != MCPServer::State::Kind::starting; });
}

// A model whose server runs on a port of its own, and the MCP tab over it; the "Copied" labels
// run on a fake clock.
struct MCPTab {
    // The order of the members matters: they are destroyed in reverse, so the tab goes first, then
    // the timers and the model it was given by reference, and the home last.
    AppHome home;
    std::unique_ptr<AppModel> model = home.makeModel();
    // Nothing queued here falls due by itself; a test moves the time with advance().
    ManualMainQueue timers;
    std::unique_ptr<MCPSettings> settings;

    explicit MCPTab(std::optional<std::filesystem::path> helper = std::nullopt)
    {
        // The tab is built only after the wait, so each test starts from a settled status. EXPECT
        // is used because the fatal ASSERT macros cannot return from a constructor.
        EXPECT_TRUE(waitUntilSettled(server()));
        settings = std::make_unique<MCPSettings>(*model, timers, std::move(helper));
    }

    MCPServer& server() const { return model->mcp(); }
    // The token is a parameter so that a test can also connect with one the server has replaced.
    // The endpoint is read at each call, so a new client follows the current port.
    CurlMCPClient client(const std::string& token) const { return CurlMCPClient(server().endpoint(), token); }
    CurlMCPClient client() const { return client(server().token()); }
};

} // namespace

TEST(MCPSettings, theStatusFollowsARealServerAndSoDoesTheHeaderBar)
{
    MCPTab tab;
    MCPIndicator indicator(*tab.model, tab.timers);
    auto& server = tab.server();
    ASSERT_TRUE(server.isRunning());
    // This is the port in the server's state, which the status and the endpoint must both show.
    const auto port = server.state().port;
    EXPECT_NE(port, 0);
    EXPECT_EQ(tab.settings->statusLabel()->text(), QStringLiteral("Running on port %1").arg(port));
    EXPECT_EQ(tab.settings->endpointLabel()->text(), QStringLiteral("http://127.0.0.1:%1/mcp").arg(port));
    EXPECT_EQ(indicator.summary(), QStringLiteral("MCP ready"));
    EXPECT_EQ(indicator.toolTip(), tab.settings->statusLabel()->text());
    EXPECT_EQ(indicator.accessibleName(), QStringLiteral("MCP server"));

    // Nothing settles or waits between the click and the checks: the server, the tab and the
    // indicator must all have followed by the time click() returns.
    tab.settings->enabledSwitch()->click();
    EXPECT_FALSE(server.isEnabled());
    EXPECT_EQ(tab.settings->statusLabel()->text(), QStringLiteral("Off"));
    EXPECT_EQ(indicator.summary(), QStringLiteral("MCP stopped"));
    EXPECT_EQ(MCPStatus::dotColor(server), Palette::muted());

    // A port another program holds: the listening failure is the status, and the bar says "off".
    QTcpServer squatter;
    // Port 0 lets the system choose a free port. The socket lives to the end of the test, so the
    // server cannot get that port in the meantime.
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    // The port changes while the server is switched off, so the first attempt to listen on it
    // comes with the click below.
    server.setPort(squatter.serverPort());
    tab.settings->enabledSwitch()->click();
    // Starting goes on after the click returns, so the failure can be read only once the starting
    // state is over.
    ASSERT_TRUE(waitUntilSettled(server));
    ASSERT_EQ(server.state().kind, MCPServer::State::Kind::unavailable);
    const QString message = tab.settings->statusLabel()->text();
    EXPECT_TRUE(message.contains(QString::number(squatter.serverPort()))) << message.toStdString();
    EXPECT_EQ(message, QString::fromStdString(server.state().message));
    EXPECT_EQ(indicator.summary(), QStringLiteral("MCP off"));
    EXPECT_EQ(tab.settings->endpointLabel()->text(),
        QStringLiteral("http://127.0.0.1:%1/mcp").arg(squatter.serverPort()))
        << "the tab still shows the endpoint, from the configured port";

    // stop() leaves the switch on, which is why the words are "Stopped" here and were "Off" after
    // the switch was clicked.
    server.stop();
    EXPECT_EQ(tab.settings->statusLabel()->text(), QStringLiteral("Stopped")) << "on, but not listening";
}

TEST(MCPSettings, theStatusWordsOfEveryState)
{
    // The words themselves, against a server that is switched off and one that is on.
    MCPTab tab;
    EXPECT_EQ(MCPStatus::summary(tab.server()), QStringLiteral("MCP ready"));
    tab.server().stop();
    EXPECT_EQ(MCPStatus::statusText(tab.server()), QStringLiteral("Stopped"));
    // The short summary is the same for a stopped server and a disabled one; only statusText()
    // tells the two apart.
    EXPECT_EQ(MCPStatus::summary(tab.server()), QStringLiteral("MCP stopped"));
    tab.server().setEnabled(false);
    EXPECT_EQ(MCPStatus::statusText(tab.server()), QStringLiteral("Off"));
    tab.server().setEnabled(true);
    // The starting state is brief, so its words are read straight after setEnabled(true), before
    // the wait below lets it pass.
    EXPECT_EQ(MCPStatus::statusText(tab.server()), QString::fromUtf8("Starting\u2026"));
    EXPECT_EQ(MCPStatus::summary(tab.server()), QStringLiteral("MCP starting"));
    // Lets the start finish before the tab and the model are torn down.
    EXPECT_TRUE(waitUntilSettled(tab.server()));
}

TEST(MCPSettings, onlyUsablePortsReachTheServer)
{
    MCPTab tab;
    auto& server = tab.server();
    // Off, so that changing the port does not listen anywhere.
    server.setEnabled(false);
    // Gives the loops below a known current port to fall back to; the field shows it without any
    // further step.
    server.setPort(9000);
    auto* field = tab.settings->portField();
    auto* apply = tab.settings->applyButton();
    EXPECT_EQ(field->text(), QStringLiteral("9000"));

    // Some of these are no numbers, some lie outside the accepted range (65536 is one past the
    // highest port), and "9000" is valid but already the current port, so there is nothing to
    // apply. " 9000\t" counts as the same port because surrounding blanks are ignored.
    for (const char* text :
        {"1023", "65536", "80a", "8 500", "", "-0", "0", "99999999", "9000", " 9000\t", "９０００"}) {
        SCOPED_TRACE(text);
        field->setText(QString::fromUtf8(text));
        EXPECT_FALSE(apply->isEnabled());
        // Return is tried although the button is disabled, since the field has its own way of
        // applying: it must refuse the same texts.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(server.port(), 9000);
        EXPECT_EQ(field->text(), QStringLiteral("9000")) << "Return puts the current port back";
    }
    // Blanks around the number and a leading plus sign are accepted, and the field is then
    // rewritten with the plain digits.
    for (const char* text : {" 8500 ", "+8500", "\t8500"}) {
        SCOPED_TRACE(text);
        field->setText(QString::fromUtf8(text));
        EXPECT_TRUE(apply->isEnabled());
        apply->click();
        EXPECT_EQ(server.port(), 8500);
        EXPECT_EQ(field->text(), QStringLiteral("8500")) << "the field follows the server's port";
        // Back to 9000 so that the next spelling of 8500 is a change again; otherwise its button
        // would stay disabled.
        server.setPort(9000);
        EXPECT_EQ(field->text(), QStringLiteral("9000"));
    }
    // The highest port there is, applied with Return where the loop above used the button.
    field->setText(QStringLiteral("65535"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(server.port(), 65535);
    // A separate UserDefaults on the standard path reads the port back, so it was stored and is
    // not just held by the server object.
    EXPECT_EQ(UserDefaults(UserDefaults::standardPath()).integer("mcpPort"), 65535);
}

TEST(MCPSettings, theTokenShowsAsSixteenBulletsAndCopiesInFull)
{
    MCPTab tab;
    const QString token = QString::fromStdString(tab.server().token());
    ASSERT_EQ(token.size(), 43);
    EXPECT_EQ(tab.settings->tokenLabel()->text(), bullets);
    // The command as displayed, which is masked like the label; the copy button below must still
    // give the real one.
    const QString command = tab.settings->commandLabel()->command();
    EXPECT_FALSE(command.contains(token)) << "the command line hides the token too";
    EXPECT_TRUE(
        command.endsWith(QStringLiteral("--header \"Authorization: Bearer ") + bullets + QLatin1Char('"')));

    tab.settings->copyTokenButton()->click();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), token);
    // Clipboard managers that know this KDE hint, such as Klipper, keep content marked "secret"
    // out of their history.
    EXPECT_EQ(copied->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));

    tab.settings->copyCommandButton()->click();
    // The second copy replaces the clipboard's data, so the pointer has to be fetched again before
    // it is read.
    copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), QString::fromStdString(tab.server().setupCommand())) << "the real command";
    EXPECT_TRUE(copied->text().contains(token));
    EXPECT_EQ(copied->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));

    // One button governs both places: the label and the token inside the command are revealed and
    // hidden together.
    tab.settings->showTokenButton()->click();
    EXPECT_EQ(tab.settings->showTokenButton()->text(), QStringLiteral("Hide"));
    EXPECT_NE(tab.settings->tokenLabel()->text(), bullets);
    EXPECT_TRUE(tab.settings->commandLabel()->command().contains(token));
    tab.settings->showTokenButton()->click();
    EXPECT_EQ(tab.settings->showTokenButton()->text(), QStringLiteral("Show"));
    EXPECT_EQ(tab.settings->tokenLabel()->text(), bullets);
}

TEST(MCPSettings, eachCopyKeepsItsCopiedForItsOwnTime)
{
    MCPTab tab;
    auto* token = tab.settings->copyTokenButton();
    auto* command = tab.settings->copyCommandButton();
    using std::chrono::milliseconds;

    // Times from this click: the token's label is due to end at 1500 ms. The command is copied at
    // 1000 ms, so its own label is due at 2500 ms.
    token->click();
    EXPECT_EQ(token->text(), QStringLiteral("Copied"));
    tab.timers.advance(milliseconds(1000));
    command->click();
    EXPECT_EQ(token->text(), QStringLiteral("Copy")) << "another copy takes the label at once";
    EXPECT_EQ(command->text(), QStringLiteral("Copied"));
    // Now at 2499 ms: the token's 1500 ms passed on the way, and it must not have reset the
    // command's label. One more millisecond reaches 2500.
    tab.timers.advance(milliseconds(1499));
    EXPECT_EQ(command->text(), QStringLiteral("Copied")) << "the token's timer ran out, not the command's";
    tab.timers.advance(milliseconds(1));
    EXPECT_EQ(command->text(), QStringLiteral("Copy Command"));

    // The same item twice: the first copy's timer ends it.
    token->click();
    tab.timers.advance(milliseconds(1000));
    token->click();
    // 1000 + 500 reaches the first click's 1500 ms, while the second click is only 500 ms old:
    // clicking again does not prolong the label.
    tab.timers.advance(milliseconds(500));
    EXPECT_EQ(token->text(), QStringLiteral("Copy"));
}

TEST(MCPSettings, regenerateReplacesTheTokenTheServerAccepts)
{
    MCPTab tab;
    // A copy of the string, so it stays comparable after the server has changed its token.
    const std::string old = tab.server().token();
    // Shows that the old token works at first, so its refusal at the end can only come from the
    // replacement.
    ASSERT_TRUE(tab.client(old).initialize("before"));

    // The click returns with the question still open; the test then finds the box through
    // regenerateConfirmation() and answers it like a user.
    tab.settings->regenerateButton()->click();
    auto* confirmation = tab.settings->regenerateConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Replace the token?"));
    EXPECT_EQ(confirmation->informativeText(),
        QStringLiteral("Clients that use the current token stop working until you give them the new one."));
    QAbstractButton* cancel = nullptr;
    // The buttons are found by their text, which is what the user reads; their role is checked
    // separately further down.
    for (auto* button : confirmation->buttons()) {
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    settle();
    EXPECT_EQ(tab.server().token(), old) << "Cancel changes nothing";

    // With the token shown, the command carries it in clear text, so the check below can look for
    // the new token there. Hidden, it would hold only bullets.
    tab.settings->showTokenButton()->click();
    tab.settings->regenerateButton()->click();
    // The box is fetched again, since the one from the first click has already been answered.
    confirmation = tab.settings->regenerateConfirmation();
    QAbstractButton* regenerate = nullptr;
    for (auto* button : confirmation->buttons()) {
        if (button->text() == QStringLiteral("Regenerate"))
            regenerate = button;
    }
    ASSERT_NE(regenerate, nullptr);
    EXPECT_EQ(confirmation->buttonRole(regenerate), QMessageBox::DestructiveRole);
    regenerate->click();
    settle();
    const std::string fresh = tab.server().token();
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(tab.settings->commandLabel()->command().contains(QString::fromStdString(fresh)));
    // The old and the new token are tried on the same server without a restart by the test, so the
    // change must take effect while it runs. 401 is HTTP's status for missing or wrong
    // credentials.
    EXPECT_EQ(tab.client(old).post({}, R"({"jsonrpc":"2.0","id":1,"method":"ping"})").status, 401);
    EXPECT_FALSE(tab.client(old).initialize("old token"));
    EXPECT_TRUE(tab.client(fresh).initialize("new token"));
}

TEST(MCPSettings, theDesktopClientsEntryNamesTheHelperAndNothingElse)
{
    // The text is compared exactly, with its indentation and no newline at the end, because it is
    // meant to be pasted. The space in the path needs no escaping in JSON.
    EXPECT_EQ(MCPStatus::desktopClientConfig("/opt/Vellory Apps/bin/vellory-mcp").toStdString(),
        "{\n"
        "  \"mcpServers\": {\n"
        "    \"vellory\": {\n"
        "      \"command\": \"/opt/Vellory Apps/bin/vellory-mcp\"\n"
        "    }\n"
        "  }\n"
        "}");
    // A path with a quotation mark and a backslash still makes an entry that reads back as the path.
    const std::string odd = "/opt/\"quoted\" \\ apps/vellory-mcp";
    // Quotation marks and backslashes must be escaped inside a JSON string. Parsing the text back
    // checks the meaning, whichever valid escape was written.
    const auto entry = JSONValue::parse(MCPStatus::desktopClientConfig(odd).toStdString());
    const auto* command = entry.find("mcpServers")->find("vellory")->find("command");
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->stringValue(), nullptr);
    EXPECT_EQ(*command->stringValue(), odd);

    MCPTab without;
    // Without a helper path the section is not created at all, so code that uses it has to expect
    // null.
    EXPECT_EQ(without.settings->desktopSection(), nullptr);
    MCPTab with(std::filesystem::path("/usr/lib/vellory/vellory-mcp"));
    ASSERT_NE(with.settings->desktopSection(), nullptr);
    EXPECT_EQ(with.settings->desktopConfigLabel()->text(),
        MCPStatus::desktopClientConfig("/usr/lib/vellory/vellory-mcp"));
    with.settings->copyConfigButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), with.settings->desktopConfigLabel()->text());
    EXPECT_TRUE(
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")).isEmpty())
        << "the entry holds no secret";
    EXPECT_EQ(with.settings->copyConfigButton()->text(), QStringLiteral("Copied"));
}

TEST(MCPSettings, showConfigFileShowsTheFileElseItsFolderElseNothing)
{
    AppHome home;
    const auto folder = MCPStatus::desktopClientFolder();
    // The folder lies inside the test's own home, so the directory and the file made below never
    // touch the user's configuration.
    EXPECT_EQ(folder, home.path() / "config" / "Claude");
    std::vector<std::string> shown;
    std::vector<QUrl> opened;
    // The routes stand in for the desktop: each notes what it was asked to show and answers true,
    // as if it had worked, so no file manager opens.
    const FileReveal::Routes routes {[&](const QString& uri) {
                                         shown.push_back(uri.toStdString());
                                         return true;
                                     },
        [&](const QUrl& url) {
            opened.push_back(url);
            return true;
        }};

    // The same call is made three times while the disk gains one thing each time: nothing, then
    // the folder, then the file. The two lists are not cleared in between, so their sizes count
    // all the steps so far.
    EXPECT_EQ(MCPStatus::revealDesktopClientConfig(folder, routes), MCPStatus::RevealOutcome::nothingThere);
    EXPECT_TRUE(shown.empty() && opened.empty());

    std::filesystem::create_directories(folder);
    EXPECT_EQ(MCPStatus::revealDesktopClientConfig(folder, routes), MCPStatus::RevealOutcome::folderOpened);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    EXPECT_TRUE(shown.empty());

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next call looks for it.
    std::ofstream(folder / "claude_desktop_config.json") << "{}";
    EXPECT_EQ(MCPStatus::revealDesktopClientConfig(folder, routes), MCPStatus::RevealOutcome::fileShown);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0],
        QUrl::fromLocalFile(QString::fromStdString((folder / "claude_desktop_config.json").string()))
            .toString()
            .toStdString());
}

TEST(MCPIndicator, countsTheClientsAndThePopoverListsTheSixNewest)
{
    MCPTab tab;
    MCPIndicator indicator(*tab.model, tab.timers);
    // One client object serves for all the names: each initialize() counts as another client, so 3
    // calls and then 5 more make the 8 expected below.
    auto client = tab.client();
    for (const char* name : {"one", "two", "three"})
        ASSERT_TRUE(client.initialize(name));
    EXPECT_EQ(indicator.summary(), QStringLiteral("3 MCP clients"));

    // The last name looks like markup on purpose: clients choose their names, and the popover must
    // show the characters as they are. Of the eight, the list keeps "eight" down to "three",
    // newest first, and drops "one" and "two".
    for (const char* name : {"four", "five", "six", "seven", "<b>eight</b> & more"})
        ASSERT_TRUE(client.initialize(name));
    indicator.showDetails();
    auto* popover = indicator.popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->clientNames(),
        QStringList({QStringLiteral("<b>eight</b> & more"), QStringLiteral("seven"), QStringLiteral("six"),
            QStringLiteral("five"), QStringLiteral("four"), QStringLiteral("three")}));
    // A QLabel guesses its format by default and would draw the tags of the last name as bold
    // text, so every label in the popover has to be set to plain text.
    for (auto* label : popover->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_EQ(indicator.summary(), QStringLiteral("8 MCP clients"));
    EXPECT_EQ(popover->statusLabel()->text(), MCPStatus::statusText(tab.server()));
    // isVisibleTo() asks whether the label is hidden within the popover, so the answer does not
    // depend on the popover itself being on the screen.
    EXPECT_TRUE(popover->endpointLabel()->isVisibleTo(popover));
    EXPECT_FALSE(popover->emptyLabel()->isVisibleTo(popover));

    popover->copyButton()->click();
    EXPECT_EQ(popover->copyButton()->title(), QStringLiteral("Copied"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(tab.server().setupCommand()));
    // The fake clock has not moved since the copy, so it is the hiding that resets the button and
    // not its timer.
    popover->hide();
    EXPECT_EQ(popover->copyButton()->title(), QStringLiteral("Copy Command")) << "closing resets it";
}

TEST(MCPIndicator, thePopoverOfAServerThatIsNotRunning)
{
    MCPTab tab;
    MCPIndicator indicator(*tab.model, tab.timers);
    indicator.showDetails();
    auto* popover = indicator.popover();
    // The server runs here but no client has come yet. The popover stays open through the next
    // step, so its texts must change in place.
    EXPECT_EQ(popover->emptyLabel()->text(), QStringLiteral("No client has connected since launch."));
    tab.server().setEnabled(false);
    EXPECT_EQ(popover->statusLabel()->text(), QStringLiteral("Off"));
    EXPECT_FALSE(popover->endpointLabel()->isVisibleTo(popover));
    // The same label now gives another reason for the empty list, as the server no longer runs.
    EXPECT_EQ(popover->emptyLabel()->text(),
        QStringLiteral("Nothing can connect while the server is not running."));

    QTest::mouseClick(popover->settingsLink(), Qt::LeftButton);
    // The link works through the model: one click brings its count of settings requests to 1, and
    // the popover closes itself along with it.
    EXPECT_EQ(tab.model->settingsRequest(), 1);
    EXPECT_FALSE(popover->isVisible());
}

TEST(MCPIndicator, theHaloStaysLitUntilRequestsStopFor1500Milliseconds)
{
    MCPTab tab;
    MCPIndicator indicator(*tab.model, tab.timers);
    auto client = tab.client();
    using std::chrono::milliseconds;
    EXPECT_FALSE(indicator.isActive());
    ASSERT_TRUE(client.initialize("pulse"));
    EXPECT_TRUE(indicator.isActive());
    tab.timers.advance(milliseconds(1000));
    ASSERT_TRUE(client.initialize("pulse"));
    // The second request came at 1000 ms and replaced the timer of the first, so one is pending,
    // due at 2500 ms. The next advance reaches 2499 ms with the halo lit, and one more millisecond
    // puts it out.
    EXPECT_EQ(indicator.pendingPulseTimers(), 1);
    tab.timers.advance(milliseconds(1499));
    EXPECT_TRUE(indicator.isActive()) << "1.5 s after the second request, not the first";
    tab.timers.advance(milliseconds(1));
    EXPECT_FALSE(indicator.isActive());
    EXPECT_EQ(indicator.pendingPulseTimers(), 0);
}

TEST(MCPIndicator, aPressOnTheIndicatorClosesItsOpenPopoverWithoutOpeningItAgain)
{
    MCPTab tab;
    // Declared after the tab, so it is destroyed first and takes the indicator, its child, with it
    // while the model and the timers still exist.
    QWidget bar;
    auto* indicator = new MCPIndicator(*tab.model, tab.timers, &bar);
    bar.resize(300, 52);
    indicator->move(100, 13);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    indicator->showDetails();
    auto* popover = indicator->popover();
    ASSERT_TRUE(popover->isVisible());

    // Qt hands a press outside an open popup to the popup, so the event is built for the popover:
    // the indicator's centre, once in the popover's coordinates and once in the screen's.
    const QPoint onIndicator = indicator->mapToGlobal(indicator->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(popover->mapFromGlobal(onIndicator)),
        QPointF(onIndicator), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popover, &press);
    EXPECT_FALSE(popover->isVisible());
    // Without this attribute Qt may pass the press that closed a popup on to the widget under the
    // pointer, and the indicator would open the popover again.
    EXPECT_TRUE(popover->testAttribute(Qt::WA_NoMouseReplay)) << "the press is not replayed on the indicator";
}

TEST(MCPIndicator, anIndicatorThatGoesWhileLitLeavesNoTimerBehind)
{
    MCPTab tab;
    auto indicator = std::make_unique<MCPIndicator>(*tab.model, tab.timers);
    ASSERT_TRUE(tab.client().initialize("brief"));
    ASSERT_TRUE(indicator->isActive());
    indicator.reset();
    // 2 s is past the halo's 1500 ms. There is nothing to compare: a timer left in the queue would
    // now call into the destroyed indicator.
    tab.timers.advance(std::chrono::seconds(2));
}

TEST(MCPIndicator, thePopoverHangsUnderTheIndicatorInsideTheWindowAndOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize popover(300, 240);
    struct Case {
        const char* name;
        QRect indicator;
        QRect window;
        QPoint expected;
    };
    // The popover is 300 wide and goes 4 pixels below the indicator: 13 + 26 + 4 = 43. Centred, it
    // starts at 500 + 60 - 150 = 410. In the second case that would be 976, ending at 1276 and
    // past the window's 1200, so the right edges align instead: 1066 + 120 - 300 = 886.
    const Case cases[] = {
        {"room either side: centred", {500, 13, 120, 26}, {0, 0, 1200, 760}, {410, 43}},
        {"at the window's right edge: right edges aligned", {1066, 13, 120, 26}, {0, 0, 1200, 760},
            {886, 43}},
        {"the window at the screen's right edge", {1466, 13, 120, 26}, {400, 0, 1200, 760}, {1286, 43}},
        {"the window past the screen's right edge: on the screen", {1566, 13, 120, 26}, {500, 0, 1200, 760},
            {1300, 43}},
        {"no room below: above it", {1066, 900, 120, 26}, {0, 300, 1200, 640}, {886, 656}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the third case aligned edges give 1586 - 300 = 1286. In the fourth they would end at
        // 1686, past the screen's 1600, so the left edge moves to 1300. In the last, 930 + 240 =
        // 1170 passes the screen's bottom at 1000, so the popover goes above: 900 - 4 - 240 = 656.
        EXPECT_EQ(MCPIndicator::popoverPlace(c.indicator, popover, c.window, screen), c.expected);
    }
}

TEST(MCPIndicator, inTheWindowThePopoverStaysWithinItsRightEdge)
{
    OpenWindow opened;
    auto* indicator = opened.window->rootView().header()->mcpIndicator();
    indicator->showDetails();
    auto* popover = indicator->popover();
    ASSERT_TRUE(popover && popover->isVisible());
    // popoverPlace() compares its rectangles with each other, so the window and the indicator are
    // both given in screen coordinates, like the screen's own.
    const QRect window(opened.window->mapToGlobal(QPoint()), opened.window->size());
    const QRect screen = indicator->screen()->availableGeometry();
    // The height comes from the size hint and not from the widget, so the gap is measured from the
    // hinted height even where the bar makes the indicator taller.
    const QPoint place = MCPIndicator::popoverPlace(
        QRect(indicator->mapToGlobal(QPoint()), QSize(indicator->width(), indicator->sizeHint().height())),
        popover->size(), window, screen);
    const QRect placed(place, popover->size());
    // The limits are checked on the computed place; the real position is then compared with it,
    // with a small allowance.
    EXPECT_LE(placed.right(), std::min(window.right(), screen.right()));
    EXPECT_GE(placed.left(), screen.left());
    // The offscreen platform adds a frame of its own of 2 pixels.
    EXPECT_LE((popover->pos() - place).manhattanLength(), 4);
    // Closes the popup while the window it belongs to still exists.
    popover->hide();
}

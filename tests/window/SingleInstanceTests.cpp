/*
 * Checks how several instances of the program share one folder: the first to claim it listens on a
 * local socket, and later ones pass it their URLs or a bare request to come forward. Signal spies
 * count what arrives, and since the first instance works from the event loop, the tests wait by
 * turning that loop instead of blocking. One test runs the real binary as a second process against
 * an instance wired as in the program. The last two follow the URLs on into the app delegate,
 * which queues them until a handler is set.
 */
#include "settings/SettingsWindow.h"
#include "support/AppTestSupport.h"
#include "window/AppDelegate.h"
#include "window/MainWindow.h"
#include "window/SingleInstance.h"
#include "window/VelloryApp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace apptest;

TEST(SingleInstance, laterStartsHandTheirURLsToTheFirstInOrder)
{
    TemporaryFolder folder;
    // The folder inside the temporary one does not exist yet, so claim() has to create it, and the
    // 0700 mode checked below is the mode it was made with.
    SingleInstance first(folder / "vellory");
    ASSERT_EQ(first.claim(), SingleInstance::Role::first) << first.problem().toStdString();
    EXPECT_EQ(vellory::testing::modeOf(folder / "vellory"), 0700u);
    QSignalSpy urls(&first, &SingleInstance::urlsReceived);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    const QStringList sent {
        QStringLiteral("vellory://signin?code=a&state=b"), QStringLiteral("VELLORY://other")};
    // The later instance needs a thread of its own, as this one has to turn the event loop for the
    // first instance meanwhile. A failed ASSERT in the lambda returns from the lambda alone; the
    // test then goes on to its wait and join.
    std::thread later([&] {
        SingleInstance instance(folder / "vellory");
        ASSERT_EQ(instance.claim(), SingleInstance::Role::second);
        EXPECT_TRUE(instance.handOver(sent));
        // An empty list still sends something: it arrives as an activation and not as an empty
        // list of URLs, so the two calls make one signal of either kind.
        EXPECT_TRUE(instance.handOver({}));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return urls.count() == 1 && activations.count() == 1; }, 5000));
    // Joined after the wait, because a join blocks the event loop that the hand-over depends on,
    // and before the next ASSERT, because returning with a thread still joinable would end the
    // process.
    later.join();
    ASSERT_EQ(urls.count(), 1);
    EXPECT_EQ(urls.at(0).at(0).toStringList(), sent);
}

TEST(SingleInstance, passesOnOnlyVelloryURLsOfBoundedLength)
{
    // 22 characters of prefix and 4096 of filling make 4118, which is too long to be passed on.
    const QString longURL = QStringLiteral("vellory://signin?code=") + QString(4096, u'a');
    const QStringList arguments {QStringLiteral("--verbose"), QStringLiteral("https://example.com"),
        QStringLiteral("vellory://signin?code=a&state=b"), longURL,
        QStringLiteral("vellory://a\nvellory://b"), QStringLiteral("Vellory:x")};
    // Two of the six arguments remain, in their order. The scheme is matched without regard to
    // case and needs no slashes after its colon. The one with a line break has to go because URLs
    // travel one to a line, where it would read as two.
    EXPECT_EQ(SingleInstance::openableURLs(arguments),
        (QStringList {QStringLiteral("vellory://signin?code=a&state=b"), QStringLiteral("Vellory:x")}));
}

TEST(SingleInstance, dropsAConnectionThatBreaksTheLimitsAndKeepsListening)
{
    TemporaryFolder folder;
    SingleInstance first(folder / "vellory");
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    QSignalSpy urls(&first, &SingleInstance::urlsReceived);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // 40 lines of 12 bytes are just 480 bytes, so this case breaks the limit on the number of
    // lines and not one on size.
    QByteArray manyLines;
    for (int i = 0; i < 40; ++i)
        manyLines += "vellory://x\n";
    // The junk holds no line break in its 1048576 bytes, so the reader must give up without seeing
    // the end of a line. The second case is one line of 10 + 5000 + 1 = 5011 bytes.
    const Case cases[] = {
        {"a mebibyte of junk", QByteArray(1024 * 1024, 'x')},
        {"a line over 4 KiB", "vellory://" + QByteArray(5000, 'a') + "\n"},
        {"too many lines", manyLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(c.bytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000))
            << "the first instance hangs up";
    }
    // A signal that should not come can't be waited for, so the loop gets 50 ms to deliver one.
    // The 40 short lines are valid URLs by themselves, yet none is reported: a connection over the
    // limits is dropped whole.
    QTest::qWait(50);
    EXPECT_EQ(urls.count(), 0);
    EXPECT_EQ(activations.count(), 0);

    QLocalSocket silent;
    silent.connectToServer(first.socketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));
    // The wait is the instance's own time-out plus two seconds of slack, so it follows the
    // constant if that changes. Silence must not count as an activation either, unlike an empty
    // hand-over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QLocalSocket::UnconnectedState; },
        SingleInstance::readTimeoutMilliseconds + 2000))
        << "a connection that says nothing is dropped after the time-out";
    EXPECT_EQ(activations.count(), 0);

    QLocalSocket polite;
    polite.connectToServer(first.socketPath());
    ASSERT_TRUE(polite.waitForConnected(2000));
    polite.write("vellory://after\n");
    // Closing this way still sends what is buffered, so the line arrives although nothing here
    // waits for it to be written.
    polite.disconnectFromServer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return urls.count() == 1; }, 5000)) << "still listening";
}

TEST(SingleInstance, aFolderThatIsNotPrivateIsMadeSoAndALinkIsRefused)
{
    TemporaryFolder folder;
    // The mode of a new directory depends on the process's umask, so chmod sets 0755 outright to
    // have a folder that is surely too open.
    std::filesystem::create_directory(folder / "open");
    ::chmod((folder / "open").c_str(), 0755);
    SingleInstance open(folder / "open");
    EXPECT_EQ(open.claim(), SingleInstance::Role::first);
    EXPECT_EQ(vellory::testing::modeOf(folder / "open"), 0700u);

    std::filesystem::create_directory_symlink(folder / "open", folder / "link");
    // The link leads to a folder that is 0700 by now, so its mode can't be the cause of the
    // refusal. The role is alone and not second, although an instance has already claimed the
    // target, and problem() says why.
    SingleInstance linked(folder / "link");
    EXPECT_EQ(linked.claim(), SingleInstance::Role::alone);
    EXPECT_FALSE(linked.problem().isEmpty());
}

TEST(SingleInstance, theBinaryStartedAgainHandsOverItsURLAndEnds)
{
    AppHome home;
    SingleInstance first(SingleInstance::defaultFolder());
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    EXPECT_EQ(SingleInstance::defaultFolder(), home.path() / "runtime" / "vellory");
    QSignalSpy urls(&first, &SingleInstance::urlsReceived);
    // The first instance as main wires it.
    VelloryApp app(mainQueue());
    QObject::connect(&first, &SingleInstance::urlsReceived, &app,
        [&app](const QStringList& received) { app.appDelegate().openURLs(received); });

    QProcess later;
    // The child takes this process's environment as it stands now, so it works out the same
    // default folder and finds the socket claimed above.
    later.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    later.start(QStringLiteral(VELLORY_BINARY), {QStringLiteral("vellory://signin?code=a&state=b")});
    ASSERT_TRUE(later.waitForStarted(5000));
    // Polled through the event loop and not with waitForFinished, which would block this thread
    // while the child needs the first instance to answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return later.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return urls.count() == 1; }, 2000));
    ASSERT_EQ(urls.count(), 1);
    EXPECT_EQ(
        urls.at(0).at(0).toStringList(), QStringList {QStringLiteral("vellory://signin?code=a&state=b")});
    EXPECT_EQ(app.model().settingsRequest(), 1);
    EXPECT_TRUE(app.settingsWindow().isVisible());
    app.settingsWindow().close();
}

TEST(AppDelegate, urlsOpenedBeforeTheModelReplayOnceItExists)
{
    AppHome home;
    // The constructor has replayed the URLs by the time it returns, so the checks need no turn of
    // the event loop.
    VelloryApp app(mainQueue(),
        {QStringLiteral("vellory://signin?code=a&state=b"), QStringLiteral("https://example.com"),
            QStringLiteral("vellory://signin?code=c&state=d")});
    EXPECT_TRUE(app.appDelegate().pendingURLs().isEmpty());
    EXPECT_EQ(app.model().settingsRequest(), 2) << "each callback once, the other URL not at all";
    EXPECT_TRUE(app.settingsWindow().isVisible());
    EXPECT_TRUE(app.mainWindow().isVisible()) << "brought to the front";
    app.settingsWindow().close();
    app.mainWindow().close();
}

TEST(AppDelegate, urlsWaitForTheHandlerAndReplayInOrder)
{
    AppDelegate delegate;
    QStringList handled;
    delegate.openURLs({QStringLiteral("vellory://one"), QStringLiteral("vellory://two")});
    delegate.openURLs({QStringLiteral("vellory://three")});
    EXPECT_EQ(delegate.pendingURLs().size(), 3);

    delegate.setOpenURLHandler([&](const QString& url) { handled.append(url); });
    EXPECT_EQ(handled,
        (QStringList {QStringLiteral("vellory://one"), QStringLiteral("vellory://two"),
            QStringLiteral("vellory://three")}));
    EXPECT_TRUE(delegate.pendingURLs().isEmpty());

    delegate.openURLs({QStringLiteral("vellory://four")});
    EXPECT_EQ(handled.size(), 4) << "handled at once now";
    // Taking the handler away turns queueing back on: the fifth URL stays pending, as the first
    // three did before there was a handler.
    delegate.setOpenURLHandler(nullptr);
    delegate.openURLs({QStringLiteral("vellory://five")});
    EXPECT_EQ(delegate.pendingURLs(), QStringList {QStringLiteral("vellory://five")});
}

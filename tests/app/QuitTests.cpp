/*
 * Checks that a signal or closing the main window ends the application, and that a signal first
 * saves pending changes. Two tests run the event loop in this process through runUntilQuit, which
 * reports whether the loop ended before its guard timer stopped it. The last test starts the built
 * program and looks at how the child process ended.
 */
#include "app/AppTestSupport.h"
#include "model/ProjectFile.h"
#include "shell/MainWindow.h"
#include "shell/QuitSignals.h"
#include "shell/SettingsWindow.h"
#include "shell/VelloryApp.h"
#include "store/LibraryStore.h"
#include "store/SampleData.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace apptest;

namespace {

// Runs the event loop until something quits it; false when it had to be stopped after a while.
bool runUntilQuit(const std::function<void()>& start)
{
    bool stoppedByTest = false;
    // Queued rather than called here, because a quit asked for before exec() would have no loop to
    // end.
    QTimer::singleShot(0, start);
    QTimer guard;
    guard.setSingleShot(true);
    // The flag, not the exit code, tells a real quit from a timeout after 10 seconds.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stoppedByTest = true;
        QCoreApplication::exit(1);
    });
    guard.start(10000);
    QApplication::exec();
    return !stoppedByTest;
}

std::string savedTitle(const AppHome& home, const std::string& projectID)
{
    // A new storage reads the file itself, so the title can't come from the store's memory.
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
        // With both limits at an hour, a timed save can't be what writes the title within this
        // test.
        store.setSaveDelay(std::chrono::hours(1));
        store.setMaxSaveLatency(std::chrono::hours(1));
        const auto projectID = *model->projectID();
        store.updateProject(projectID, {.title = std::string("Renamed before the signal")}, true);

        // Has to exist before the signal is raised, whose default action would end the test
        // process.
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
        QTimer::singleShot(50, [&] { app.mainWindow().close(); });
    }));
}

TEST(Quit, theApplicationEndsCleanlyOnSIGTERMAndSIGINT)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        AppHome home;
        home.addProjects({SampleData::project()});
        QProcess vellory;
        // The child must resolve the same defaults path as this process, which polls it below.
        vellory.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        vellory.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        vellory.start(QStringLiteral(VELLORY_BINARY), {});
        ASSERT_TRUE(vellory.waitForStarted(5000));
        // The model remembers the open project once it is up; by then the signals are watched.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return UserDefaults(UserDefaults::standardPath())
                    .string(AppModel::lastProjectIDKey)
                    .has_value();
            },
            20000));
        ::kill(static_cast<pid_t>(vellory.processId()), signal);
        ASSERT_TRUE(vellory.waitForFinished(20000));
        // A process killed by the signal would report CrashExit instead.
        EXPECT_EQ(vellory.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vellory.exitCode(), 0);
    }
}

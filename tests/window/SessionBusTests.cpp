/*
 * Exercises the parts that talk to services on the D-Bus session bus: the file manager's ShowItems
 * call and the keyring that holds the assistant's key. Both tests skip with a reason unless the
 * environment says a test bus is there. The bus name and the stored key outlive the tests' local
 * objects, so they are given up explicitly at the end.
 */
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantService.h"
#include "assistant/KeychainStore.h"
#include "store/ProjectOperations.h"
#include "support/FakeAssistantService.h"
#include "support/WindowTestSupport.h"
#include "widgets/PillButton.h"
#include "window/ColumnDivider.h"
#include "window/DetailView.h"
#include "window/HeaderBar.h"
#include "window/NavLabel.h"
#include "window/RootView.h"
#include "window/StorageBanner.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

#include <fstream>

using namespace apptest;
using vellory::testing::FakeAssistantService;

namespace {

// Why these tests cannot run here, or none.
std::optional<std::string> sessionBusMissing()
{
    // The value of this variable is itself the reason to report, and it wins over the check below.
    if (const char* reason = std::getenv("VELLORY_TEST_SESSION_BUS_UNAVAILABLE"))
        return reason;
    if (!std::getenv("VELLORY_TEST_SESSION_BUS"))
        return "runs in the app_session_bus test, on a private session bus with gnome-keyring";
    return std::nullopt;
}

// A file manager on the bus, as far as ShowItems goes.
class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    // D-Bus finds the slot by its name and argument types, under the interface named in
    // Q_CLASSINFO, so the unused second string has to stay. Adding to the list makes a repeated
    // request show up in the comparison.
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};


} // namespace

TEST(OnSessionBus, showFilesAsksTheFileManagerToSelectTheLibrary)
{
    if (const auto reason = sessionBusMissing())
        GTEST_SKIP() << *reason;
    FileManagerStandIn fileManager;
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(bus.registerObject(
        QStringLiteral("/org/freedesktop/FileManager1"), &fileManager, QDBusConnection::ExportAllSlots));

    OpenWindow opened;
    opened.store().library().update(opened.ferry.id, {.title = std::string("Changed")}, false);
    const auto projects = opened.home.library() / "Projects";
    // With a plain file where the Projects folder belongs, flushDirty() cannot write the changed
    // project, and that failure brings up the banner. The temporary stream closes at the end of
    // its statement, so the file is there in time.
    std::filesystem::rename(projects, opened.home.library() / "aside");
    std::ofstream(projects) << "in the way";
    opened.store().flushDirty();
    auto& banner = *opened.window->rootView().detail()->banner();
    ASSERT_TRUE(banner.isVisible());
    banner.showFilesButton(0)->click();
    EXPECT_EQ(fileManager.shown,
        QStringList {QUrl::fromLocalFile(QString::fromStdString(opened.home.library().string()))
                         .toString(QUrl::FullyEncoded)});

    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
}

TEST(OnSessionBus, theHeaderNamesTheAssistantOnceItsAccountHasLoaded)
{
    if (const auto reason = sessionBusMissing())
        GTEST_SKIP() << *reason;
    FakeAssistantService service(FakeAssistantService::Security::plain);
    service.script("/v1/account",
        {FakeAssistantService::Answer::json(
            200, AssistantAccount {.email = "ann@example.com", .credits = 12}.toJSON().compactText())});
    AppHome home;
    home.environment().set("VELLORY_SERVICE_URL", service.baseURL());
    // The key and the service address have to be in place before makeModel(), since the model is
    // expected to start signed in.
    KeychainStore keyring(AppModel::keychainService);
    keyring.write("key-1", AssistantService::accountKeyName);

    auto model = home.makeModel();
    ASSERT_TRUE(model->assistant().isSignedIn());
    MainWindow window(*model);
    auto& header = *window.rootView().header();
    // Being signed in is not enough for the assistant's name: until the account has loaded, the
    // button says Review.
    EXPECT_EQ(header.inspectorButton()->title(), QStringLiteral("Review")) << "the account is not loaded";
    window.show();
    ASSERT_TRUE(waitFor([&] { return model->assistant().isReady(); }));
    EXPECT_EQ(header.inspectorButton()->title(), QStringLiteral("Assistant"));
    EXPECT_EQ(window.rootView().inspectorDivider()->label(), QStringLiteral("Assistant width"));
    keyring.remove(AssistantService::accountKeyName);
}

#include "SessionBusTests.moc"

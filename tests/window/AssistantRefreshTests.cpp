/*
 * Counts the requests that reach a fake HTTP service to show when the main window asks the
 * assistant for fresh data. One test takes a real window through show, hide and show again; the
 * other calls the activation hook directly on two services that share one secret store. Both let a
 * started refresh finish before the final count, so that work still under way cannot hide a second
 * request.
 */
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantService.h"
#include "assistant/MemorySecretStore.h"
#include "support/FakeAssistantService.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>


using namespace apptest;
using vellory::testing::FakeAssistantService;

namespace {

// Compares the whole target, so "v1/catalog" counts only requests for exactly "/api/v1/catalog"; a
// query string would keep a request out of the count.
std::size_t requestsTo(const FakeAssistantService& service, const std::string& path)
{
    std::size_t count = 0;
    for (const auto& request : service.requests())
        count += request.target == "/api/" + path ? 1 : 0;
    return count;
}


} // namespace

TEST(AssistantRefresh, theWindowRefreshesOnceWhenFirstShown)
{
    FakeAssistantService service(FakeAssistantService::Security::plain);
    AppHome home;
    home.environment().set("VELLORY_SERVICE_URL", service.baseURL());
    auto model = home.makeModel();
    ASSERT_TRUE(model->assistant().isConfigured());
    MainWindow window(*model);
    EXPECT_EQ(requestsTo(service, "v1/catalog"), 0u) << "nothing before the window shows";

    window.show();
    ASSERT_TRUE(service.waitForRequests(1, std::chrono::seconds(5)));
    // The request reaching the fake does not end the refresh. Without this wait, the later show
    // and activation might be passed over merely because a refresh was still running.
    ASSERT_TRUE(waitFor([&] { return !model->assistant().isRefreshing(); }));
    window.hide();
    window.show();
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(requestsTo(service, "v1/catalog"), 1u) << "signed out: becoming active changes nothing";
}

TEST(AssistantRefresh, becomingActiveRefreshesOnlyASignedInAssistantThatIsNotReady)
{
    FakeAssistantService service(FakeAssistantService::Security::plain);
    service.script("/v1/account",
        {FakeAssistantService::Answer::json(
            200, AssistantAccount {.email = "ann@example.com", .credits = 12}.toJSON().compactText())});
    AppHome home;
    LibraryStore store(mainQueue(), std::vector<Project> {});
    auto secrets = std::make_shared<MemorySecretStore>();
    AssistantService assistant(mainQueue(), store, URL::parse(service.baseURL()), &home.defaults(), secrets,
        "0.1.0", AssistantAPI::defaultRetryDelays());
    TaskHandle handle;

    EXPECT_FALSE(MainWindow::refreshWhenActivated(assistant, handle)) << "signed out";

    // The key goes into the shared store before the second service is built, which gives a service
    // that is signed in but not ready.
    secrets->write("key-1", AssistantService::accountKeyName);
    AssistantService signedIn(mainQueue(), store, URL::parse(service.baseURL()), &home.defaults(), secrets,
        "0.1.0", AssistantAPI::defaultRetryDelays());
    ASSERT_TRUE(signedIn.isSignedIn());
    ASSERT_FALSE(signedIn.isReady());
    EXPECT_TRUE(MainWindow::refreshWhenActivated(signedIn, handle));
    ASSERT_TRUE(waitFor([&] { return signedIn.isReady(); }));
    EXPECT_EQ(requestsTo(service, "v1/account"), 1u);

    EXPECT_FALSE(MainWindow::refreshWhenActivated(signedIn, handle)) << "ready";
    settle();
    EXPECT_EQ(requestsTo(service, "v1/account"), 1u);
}

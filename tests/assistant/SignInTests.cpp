/*
 * Follows a browser sign-in from its link to the stored key, once over TLS against a local fake
 * server and otherwise with scripted answers. beginSignIn makes a state and a verifier, keeps both
 * in memory and in the secret store, and puts the state and a challenge made from the verifier
 * into the link. The callback brings back a code and the state; finishSignIn checks the state and
 * its age, then exchanges the code for a key and asks for the account. The fixture's clock is
 * moved by hand, so a test can let a pending sign-in expire.
 */
#include "assistant/BrowserSignIn.h"
#include "assistant/ServiceFixture.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/http/CurlTransport.h"
#include "platform/http/OpenInBrowser.h"
#include "support/FakeAssistantService.h"
#include "support/FileContents.h"
#include "support/StandInBrowser.h"

#include <mutex>

using namespace vellory;
using namespace vellory::testing;
using namespace std::chrono_literals;
using Answer = FakeAssistantService::Answer;

namespace {

// Sets up routes with which a sign-in succeeds. A test that needs another answer calls route again
// for that path before the step that sends the request.
struct SignIn : ServiceFixture {
    SignIn()
    {
        transport->route(
            "/v1/signin/exchange", {ScriptedTransport::answer(200, R"({"key":"new-key","email":"a@b.c"})")});
        transport->route("/v1/account", {ScriptedTransport::answer(200, accountJSON(12))});
        transport->route("/v1/catalog", {ScriptedTransport::answer(200, catalogJSON())});
        transport->route("/v1/signout", {ScriptedTransport::answer(204)});
    }

    // Gives an empty string when the link has no state, and a callback built from that is then
    // refused.
    static std::string stateOf(const URL& link)
    {
        for (const auto& [name, value] : link.queryItems()) {
            if (name == "state")
                return value;
        }
        return {};
    }

    // Builds the address the browser would hand back to the app. The code goes in without
    // percent-encoding, so it must be plain text; the state is base64url and needs none.
    static std::string callback(const URL& link, const std::string& code = "one-time")
    {
        return "vellory://signin?code=" + code + "&state=" + stateOf(link);
    }

    // The code the last exchange sent.
    std::string exchangedCode() const
    {
        // Searches from the newest request backwards, so that earlier exchanges in the same test
        // do not count. The end of the address is compared because the service's base address
        // stands before it.
        for (auto request = transport->requests.rbegin(); request != transport->requests.rend(); ++request) {
            if (request->url.ends_with("/v1/signin/exchange"))
                return *JSONValue::parse(*request->body).find("code")->stringValue();
        }
        return "(none)";
    }
};

// Writes of the account key fail as a locked keyring does.
class LockedKeyring final : public SecretStore {
public:
    std::optional<std::string> read(std::string_view key) override { return inner.read(key); }
    bool contains(std::string_view key) override { return inner.contains(key); }
    void write(std::string_view secret, std::string_view key) override
    {
        // Other items can still be written, above all the pending sign-in. The failure therefore
        // comes at the end, when a key has been received and has to be kept. The verb depends on
        // whether the item exists and turns up in the sentence shown to the author.
        if (key == AssistantService::accountKeyName)
            throw SecretStoreError(2, inner.contains(key) ? "update" : "save", "The collection is locked.");
        inner.write(secret, key);
    }
    void remove(std::string_view key) override { inner.remove(key); }

    MemorySecretStore inner;
};

// Padding with "=" is not allowed. Empty text passes, so the length has to be checked separately.
bool isBase64URL(const std::string& text)
{
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_")
        == std::string::npos;
}

} // namespace

TEST(SignInOverTLS, theBrowserSignInEndsWithTheKeyKeptInTheSecretStoreOnly)
{
    FakeAssistantService fake(FakeAssistantService::Security::tls);
    std::mutex mutex;
    // Taken from the link's query when the sign-in page is asked for. The challenge is then used
    // to judge the verifier sent with the exchange.
    std::string issuedState, issuedChallenge;
    fake.setHandler([&](const HTTPRequest& request) {
        std::lock_guard lock(mutex);
        const auto path = std::string(request.path());
        if (path == "/api/signin") {
            // A request's target is just a path and a query, so a made-up host is put before it to
            // give URL::parse a whole address.
            for (const auto& [name, value] : URL::parse("https://fake" + request.target)->queryItems()) {
                if (name == "state")
                    issuedState = value;
                if (name == "challenge")
                    issuedChallenge = value;
            }
            // The code is encoded to test how it is read: %2F must become a slash and the plus
            // must stay a plus, so the exchange has to send c0de+x/y.
            return Answer::respond(HTTPResponse {
                302, {{"Location", "vellory://signin?code=c0de+x%2Fy&state=" + issuedState}}, ""});
        }
        if (path == "/api/v1/signin/exchange") {
            const auto body = JSONValue::parse(request.body);
            // The server's half of the proof: it hashes the verifier and compares the result with
            // the challenge from the link. The app passes if it sends the verifier that belongs to
            // this very sign-in.
            const auto digest = sha256(*body.find("verifier")->stringValue());
            const bool proven = *body.find("code")->stringValue() == "c0de+x/y"
                && base64URLEncoded(
                       std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()))
                    == issuedChallenge;
            // The key comes with white space around it on purpose. The account route below knows
            // it without, so the sign-in works if the app trims the key before using it.
            return proven ? Answer::json(200, R"({"key":"  k3y-secret\n","email":"ann@example.com"})")
                          : Answer::json(401, R"({"error":{"code":"unauthorized"}})");
        }
        if (path == "/api/v1/account" && request.headers.contains("authorization")
            && request.headers.at("authorization") == "Bearer k3y-secret")
            return Answer::json(200, ServiceFixture::accountJSON(40));
        if (path == "/api/v1/catalog")
            return Answer::json(200, ServiceFixture::catalogJSON());
        return Answer::json(401, "");
    });

    TemporaryFolder folder;
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {});
    UserDefaults defaults(folder / "app.vellory.Vellory.json");
    auto secrets = std::make_shared<MemorySecretStore>();
    CurlTransport::Options trusting;
    // Makes curl accept the fake server's certificate, which the TLS connection needs.
    trusting.extraCAFile = fake.certificateFile();
    auto curl = std::make_shared<CurlTransport>(trusting);
    AssistantService service(queue, store, URL::parse(fake.baseURL()), &defaults, secrets, "0.1.0",
        AssistantAPI::defaultRetryDelays(), curl);

    // Has to exist before openInBrowser is called, since it records the address that is opened.
    StandInBrowser browser;
    const auto link = service.beginSignIn();
    EXPECT_TRUE(service.isAwaitingBrowser());
    ASSERT_TRUE(openInBrowser(link));
    const auto opened = browser.opened();
    ASSERT_EQ(opened, link.text() + "\n");

    // The test is the browser: it follows the link, and the service sends it back to the app.
    const auto page = std::move(
        runToEnd(queue, curl->send({.method = "GET", .url = opened.substr(0, opened.size() - 1)})))
                          .get();
    // The redirect must come back without being followed: it leads to the app's own scheme, and
    // the test passes it on itself.
    ASSERT_EQ(page.status, 302);
    const auto location = page.header("Location");
    ASSERT_TRUE(location);
    ASSERT_TRUE(BrowserSignIn::isSignInCallback(*location));
    // 16 random bytes are 128 bits, and at 6 bits a character that takes 22 characters.
    EXPECT_EQ(issuedState.size(), 22u);
    // Read while the sign-in is still pending and its verifier can be compared.
    EXPECT_EQ(issuedChallenge, BrowserSignIn::challenge(service.pendingInMemory()->verifier));

    const auto finishing = service.finishSignIn(*location);
    // The answers come over a real connection, so the queue is run until the task ends, with a
    // limit of 20 seconds, in place of advancing a clock.
    ASSERT_TRUE(queue.runUntil([&] { return !finishing.isRunning(); }, 20s));
    EXPECT_EQ(service.signInProblem(), std::nullopt);
    EXPECT_TRUE(service.isSignedIn());
    EXPECT_TRUE(service.isReady());
    EXPECT_FALSE(service.isAwaitingBrowser());
    EXPECT_EQ(service.creditsLeft(), 40);
    EXPECT_EQ(secrets->read(AssistantService::accountKeyName), "k3y-secret");
    EXPECT_FALSE(secrets->contains(BrowserSignIn::pendingSignInKeyName));
    // The defaults are a plain file, so its text is searched: the email may be there, but no part
    // of the key that begins with k3y.
    const auto saved = readFile(defaults.path());
    EXPECT_NE(saved.find("ann@example.com"), std::string::npos);
    EXPECT_EQ(saved.find("k3y"), std::string::npos);
}

TEST_F(SignIn, tokensAndTheChallengeAreBase64URLOfTheirLengths)
{
    // A fixed pair pins down the exact transformation. The length checks below would also pass for
    // a different digest of 32 bytes.
    EXPECT_EQ(BrowserSignIn::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
        "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const auto state = BrowserSignIn::randomToken(16), verifier = BrowserSignIn::randomToken(32);
    EXPECT_EQ(state.size(), 22u);
    // 32 bytes are 256 bits, which makes 43 characters without padding. A SHA-256 digest is 32
    // bytes as well, so the challenge has the same length.
    EXPECT_EQ(verifier.size(), 43u);
    EXPECT_TRUE(isBase64URL(state) && isBase64URL(verifier));
    EXPECT_EQ(BrowserSignIn::challenge(verifier).size(), 43u);
    EXPECT_NE(BrowserSignIn::randomToken(32), verifier);

    auto service = makeService();
    const auto link = service->beginSignIn();
    EXPECT_EQ(link.text(),
        "https://svc.example/api/signin?state=" + service->pendingInMemory()->state
            + "&challenge=" + BrowserSignIn::challenge(service->pendingInMemory()->verifier));
    EXPECT_EQ(service->signInLink(), link);
    // The item's name is written out here instead of using the constant, so a changed name shows
    // up as a failure. After such a change a sign-in already begun could not be found again.
    const auto stored = BrowserSignIn::PendingSignIn::fromJSONText(*secrets->read("assistantPendingSignIn"));
    EXPECT_EQ(stored, service->pendingInMemory());
    // The start is stored with a fixed offset taken off the clock's seconds: 1,780,000,000 less
    // 978,307,200 is 801,692,800. Writing and reading must keep to the same offset, or the age of
    // a sign-in comes out wrong.
    EXPECT_EQ(JSONValue::parse(*secrets->read("assistantPendingSignIn")).find("started")->doubleValue(),
        1'780'000'000 - 978'307'200);
}

TEST_F(SignIn, aCallbackIsValidForLessThanHalfAnHourOnTheWallClock)
{
    auto service = makeService();
    auto link = service->beginSignIn();
    // The limit itself is excluded: an age of 1799 seconds is accepted, and 1800 is refused
    // further down.
    now += 1799s;
    ASSERT_TRUE(finish(service->finishSignIn(callback(link))));
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(service->signInProblem(), std::nullopt);

    service->signOut();
    link = service->beginSignIn();
    now += 1800s;
    ASSERT_TRUE(finish(service->finishSignIn(callback(link))));
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_EQ(service->signInProblem(),
        "That sign-in link was not started from this computer, or has expired. Press Sign In to start "
        "again.");
    // The expired sign-in is not cleared by the refused callback, so the service still counts as
    // waiting, but it no longer offers a link.
    EXPECT_TRUE(service->isAwaitingBrowser());
    EXPECT_FALSE(service->signInLink());

    // One started in the future is no more valid.
    link = service->beginSignIn();
    // Setting the clock back makes the age minus one second. A check for the upper limit alone
    // would let that through.
    now -= 1s;
    EXPECT_FALSE(service->signInLink());
    ASSERT_TRUE(finish(service->finishSignIn(callback(link))));
    EXPECT_FALSE(service->isSignedIn());
    // A new service reads the pending sign-in from the secret store and applies the same age
    // check, so it does not start out waiting for this one.
    EXPECT_FALSE(makeService()->isAwaitingBrowser());
}

TEST_F(SignIn, onlyTheLatestStartCanBeFinished)
{
    auto service = makeService();
    const auto first = service->beginSignIn();
    const auto second = service->beginSignIn();
    // The second start replaced the state, so the first link's callback is refused before a code
    // is sent. The refusal must not use up the second sign-in, which is finished below.
    ASSERT_TRUE(finish(service->finishSignIn(callback(first))));
    EXPECT_EQ(service->signInProblem(), AssistantError::signInNotStarted().message());
    EXPECT_EQ(transport->sentTo("/v1/signin/exchange"), 0u);
    ASSERT_TRUE(finish(service->finishSignIn(callback(second))));
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(service->signInProblem(), std::nullopt);
}

TEST_F(SignIn, aSignInStartedBeforeARelaunchFinishesAfterIt)
{
    auto before = makeService();
    const auto link = before->beginSignIn();
    before.reset();
    auto after = makeService();
    EXPECT_TRUE(after->isAwaitingBrowser());
    // The new service has nothing in memory and knows of the sign-in from the secret store. The
    // link comes out the same because the challenge can be worked out again from the stored
    // verifier.
    EXPECT_FALSE(after->pendingInMemory());
    EXPECT_EQ(after->signInLink(), link);
    ASSERT_TRUE(finish(after->finishSignIn(callback(link))));
    EXPECT_TRUE(after->isSignedIn());
    EXPECT_FALSE(after->isAwaitingBrowser());
    // The finished sign-in must be gone from the secret store too, or the next launch would wait
    // for the browser again.
    EXPECT_FALSE(makeService()->isAwaitingBrowser());
}

TEST_F(SignIn, whichAddressesAreCallbacksAndHowTheirQueryReads)
{
    // Scheme and host are compared without regard to case, and a single slash after the host is
    // allowed. The host must be signin itself: the word in the path of another host does not
    // count.
    EXPECT_TRUE(BrowserSignIn::isSignInCallback("VELLORY://SIGNIN?code=a&state=b"));
    EXPECT_TRUE(BrowserSignIn::isSignInCallback("vellory://signin/?code=a"));
    for (const char* other :
        {"vellory://other/signin?code=a", "https://signin/?code=a", "vellory:signin", "signin", ""})
        EXPECT_FALSE(BrowserSignIn::isSignInCallback(other)) << other;

    auto service = makeService();
    const auto link = service->beginSignIn();
    // An address that is no sign-in callback is turned away with an ended task and no request, and
    // the pending sign-in stays for the real one below.
    EXPECT_FALSE(service->finishSignIn("vellory://other/signin?code=a&state=" + stateOf(link)).isRunning());
    EXPECT_FALSE(service->isFinishingSignIn());
    EXPECT_TRUE(transport->requests.empty());

    // When a name occurs twice the first value counts, so "second" and "other" are ignored. In
    // a+b%2Bc the plus is kept and %2B is decoded, which gives a+b+c.
    ASSERT_TRUE(finish(service->finishSignIn(
        "VELLORY://SIGNIN?code=a+b%2Bc&code=second&state=" + stateOf(link) + "&state=other")));
    EXPECT_EQ(exchangedCode(), "a+b+c");
    EXPECT_TRUE(service->isSignedIn());
}

TEST_F(SignIn, aCallbackWithoutCodeOrWithAForeignStateLeavesThePendingSignIn)
{
    auto service = makeService();
    const auto link = service->beginSignIn();
    // In turn: no code, an empty code, a state with one character too many, and no state. The last
    // text is wrapped in std::string because a braced list in a for loop needs elements of one
    // type.
    for (const auto& wrong :
        {"vellory://signin?state=" + stateOf(link), "vellory://signin?code=&state=" + stateOf(link),
            "vellory://signin?code=x&state=" + stateOf(link) + "x", std::string("vellory://signin?code=x")}) {
        ASSERT_TRUE(finish(service->finishSignIn(wrong)));
        EXPECT_EQ(service->signInProblem(), AssistantError::signInNotStarted().message()) << wrong;
        EXPECT_TRUE(service->isAwaitingBrowser());
        EXPECT_EQ(service->signInLink(), link);
    }
    EXPECT_EQ(transport->sentTo("/v1/signin/exchange"), 0u);
    // Cancelling clears the problem shown as well as the pending sign-in, in memory and in the
    // secret store.
    service->cancelSignIn();
    EXPECT_EQ(service->signInProblem(), std::nullopt);
    EXPECT_FALSE(service->isAwaitingBrowser());
    EXPECT_FALSE(secrets->contains(BrowserSignIn::pendingSignInKeyName));
}

TEST_F(SignIn, aFailedExchangeEndsThePendingSignIn)
{
    transport->route(
        "/v1/signin/exchange", {ScriptedTransport::answer(401, R"({"error":{"code":"unauthorized"}})")});
    auto service = makeService();
    const auto link = service->beginSignIn();
    ASSERT_TRUE(finish(service->finishSignIn(callback(link))));
    EXPECT_EQ(
        service->signInProblem(), "Your Vellory account key was not accepted. Sign in again in Settings.");
    // Unlike a callback with a wrong state, a refused exchange uses up the pending sign-in, so the
    // author has to start again with a new link.
    EXPECT_FALSE(service->isAwaitingBrowser());
    EXPECT_FALSE(service->signInLink());
    EXPECT_FALSE(service->isSignedIn());

    // A key of white space alone is empty once trimmed and counts as no key, even though the
    // answer was a 200.
    transport->route(
        "/v1/signin/exchange", {ScriptedTransport::answer(200, R"({"key":" \n ","email":"a@b.c"})")});
    ASSERT_TRUE(finish(service->finishSignIn(callback(service->beginSignIn()))));
    EXPECT_EQ(service->signInProblem(), AssistantError::signedOut().message());

    transport->route(
        "/v1/signin/exchange", {ScriptedTransport::answer(200, R"({"key":"new-key","email":"a@b.c"})")});
    // The exchange gives a key, but the account request made with it is refused. The sign-in fails
    // as a whole, and the key must not remain in the secret store.
    transport->route("/v1/account", {ScriptedTransport::answer(403)});
    ASSERT_TRUE(finish(service->finishSignIn(callback(service->beginSignIn()))));
    EXPECT_EQ(service->signInProblem(), AssistantError::unauthorized().message());
    EXPECT_FALSE(secrets->contains(AssistantService::accountKeyName));
}

TEST_F(SignIn, aKeyringThatRefusesTheKeyLeavesTheAuthorSignedOutWithItsSentence)
{
    auto locked = std::make_shared<LockedKeyring>();
    // Built by hand so that it gets the locked store, with the fixture's clock passed in as
    // makeService is not used.
    auto service = std::make_unique<AssistantService>(queue, store, URL::parse("https://svc.example/api"),
        &defaults, locked, "0.1.0", AssistantAPI::defaultRetryDelays(), transport, [this] { return now; });
    ASSERT_TRUE(finish(service->finishSignIn(callback(service->beginSignIn()))));
    // The store held no key before, so the verb is "save". The store's own reason follows it.
    EXPECT_EQ(service->signInProblem(), "Could not save the keyring item: The collection is locked.");
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_FALSE(service->account());
    EXPECT_EQ(service->signInProblem()->find("new-key"), std::string::npos);
}

TEST_F(SignIn, aSecondCallbackWhileOneIsFinishingChangesNothing)
{
    // The delay holds the first exchange open while the second callback arrives.
    transport->route("/v1/signin/exchange",
        {ScriptedTransport::Reply(
            ScriptedTransport::answer(200, R"({"key":"new-key","email":"a@b.c"})"), 5s)});
    auto service = makeService();
    const auto link = service->beginSignIn();
    const auto first = service->finishSignIn(callback(link));
    EXPECT_TRUE(service->isFinishingSignIn());
    // It carries the right state and a different code, so the exchange in progress is what turns
    // it away. The code found at the end is still that of the first callback.
    EXPECT_FALSE(service->finishSignIn(callback(link, "other")).isRunning());
    EXPECT_EQ(transport->sentTo("/v1/signin/exchange"), 1u);
    queue.advance(5s);
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(service->isFinishingSignIn());
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(exchangedCode(), "one-time");
}

TEST_F(SignIn, signingOutWithTheServiceDownSignsOutHereWithoutAWord)
{
    storeKey("key-1");
    defaults.set("assistantAccount", AssistantAccount {.credits = 3}.toJSON());
    transport->route("/v1/signout", {HTTPFailure(HTTPFailure::Kind::cannotConnect, "Could not connect")});
    auto service = makeService();
    std::vector<std::string> reported;
    service->setOnFailure([&](const std::string& message) { reported.push_back(message); });
    service->setModelID("best");
    service->signOut();
    // Checked before the queue is run: the key, the account and its cache go at once and do not
    // wait for the service to answer.
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_FALSE(service->account());
    EXPECT_FALSE(defaults.value("assistantAccount"));
    EXPECT_FALSE(secrets->contains(AssistantService::accountKeyName));
    queue.runPending();
    EXPECT_EQ(transport->sentTo("/v1/signout"), 1u);
    // The request still carries the key that has already been removed here, so signOut has to take
    // hold of it before forgetting it.
    EXPECT_EQ(transport->requests.back().headers.back(),
        (std::pair<std::string, std::string>("Authorization", "Bearer key-1")));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(service->signInProblem(), std::nullopt);
    // The chosen model and the catalog do not belong to the account and outlast it.
    EXPECT_EQ(service->modelID(), "best");
    EXPECT_EQ(service->catalog(), AssistantCatalog::builtIn());

    // No key is left to give up, so the count stays at the one request sent before.
    service->signOut();
    EXPECT_EQ(transport->sentTo("/v1/signout"), 1u);
}

/*
 * Runs real update checks against a local TLS server and looks at what the updater signals, stores
 * and requests. A test scripts the feed and its separate signature on the server, starts a check
 * by hand or lets the queue start one, then pumps the queue until the recorder has counted the
 * check's end. Keys and signatures come from the openssl command, which must be on the path. Time
 * has two sources that a test moves itself: the date the updater reads and the queue's own time
 * for delayed work.
 */
#include "platform/UserDefaults.h"
#include "platform/tasks/ManualMainQueue.h"
#include "support/FakeAssistantService.h"
#include "support/TemporaryFolder.h"
#include "update/UpdateFeed.h"
#include "update/Updater.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

#include <fstream>
#include <sstream>

using namespace vellory;
using namespace vellory::app;
using vellory::testing::FakeAssistantService;
using Answer = FakeAssistantService::Answer;
using namespace std::chrono_literals;

namespace {

// Binary mode keeps every byte of a key or signature as it is on disk. A file that cannot be
// opened gives an empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so the file is closed when the statement ends and openssl can read
// the whole message right after. An existing file is replaced.
void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// True only when openssl started, ended within 20 seconds, did not crash and returned 0. The exit
// code means something only after a normal exit, so that is tested first.
bool runOpenSSL(const QStringList& arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(20000) && openssl.exitStatus() == QProcess::NormalExit
        && openssl.exitCode() == 0;
}

// An Ed25519 key pair made by openssl for one test, and feeds signed with it by openssl.
class SigningKey {
public:
    // Writes the private key to key.pem, then derives the public key from that file, so the order
    // matters. Failures are reported with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    SigningKey()
    {
        const QString key = QString::fromStdString((folder_ / "key.pem").string());
        EXPECT_TRUE(runOpenSSL({QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
            QStringLiteral("ed25519"), QStringLiteral("-out"), key}));
        const QString der = QString::fromStdString((folder_ / "public.der").string());
        EXPECT_TRUE(runOpenSSL({QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
            QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), der}));
        // The key's last 32 bytes are the raw public key.
        const std::string info = readBytes(folder_ / "public.der");
        // The DER form puts a short header before the key: of 44 bytes, substr(12) leaves the last
        // 32. They are kept as Base64, the form in which the updater's configuration takes the
        // key.
        publicKey_ = QByteArray::fromStdString(info.substr(info.size() - 32)).toBase64().toStdString();
    }

    const std::string& publicKey() const { return publicKey_; }

    // The 64 raw bytes of the signature.
    std::string sign(const std::string& bytes) const
    {
        // Each call overwrites the same message and signature files, so the result is read back
        // before returning. The -rawin option makes openssl sign the message itself and not treat
        // it as a finished digest, as Ed25519 needs.
        writeBytes(folder_ / "message", bytes);
        EXPECT_TRUE(runOpenSSL({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"),
            QString::fromStdString((folder_ / "key.pem").string()), QStringLiteral("-rawin"),
            QStringLiteral("-in"), QString::fromStdString((folder_ / "message").string()),
            QStringLiteral("-out"), QString::fromStdString((folder_ / "signature").string())}));
        return readBytes(folder_ / "signature");
    }

private:
    // Keeps key.pem for as long as sign may be called; it is declared first because the
    // constructor's body works in it.
    TemporaryFolder folder_;
    std::string publicKey_;
};

// The values are pasted in without JSON escaping, so they must hold no quotes or backslashes. The
// notes are fixed, and a test compares them word for word.
std::string feed(const std::string& version, const std::string& build, const std::string& page)
{
    return R"({"version":")" + version + R"(","build":")" + build + R"(","page":")" + page
        + R"(","notes":"Faster exports."})";
}

// A build of version 1.4 (40) checking a feed served over TLS by a local server that only a
// certificate made for the test vouches for.
struct UpdateServer {
    // Scripted paths leave out the "/updates" prefix: "/feed.json" is requested as
    // "/updates/feed.json".
    FakeAssistantService service {FakeAssistantService::Security::tls, "/updates"};
    SigningKey key;
    TemporaryFolder folder;
    // Must stay below the folder: members are built in order of declaration, and this one needs
    // the folder's path.
    UserDefaults defaults {folder / "defaults.json"};
    ManualMainQueue queue;
    // The date the updater reads. It does not follow the queue's time, so a test about days must
    // move both.
    Instant now = *parseISOInstant("2025-03-14T09:00:00.000Z");

    std::string feedURL() const { return service.baseURL() + "/feed.json"; }

    // Serves the feed and, unless told otherwise, its signature.
    void serve(const std::string& body, std::optional<std::string> signature = std::nullopt)
    {
        // Both answers have to be scripted before a check starts. The default signature is
        // computed even when another is passed, since value_or evaluates its argument first; the
        // passed one is still what gets served.
        service.script("/feed.json", {Answer::respond(HTTPResponse {200, {}, body})});
        service.script(
            "/feed.json.sig", {Answer::respond(HTTPResponse {200, {}, signature.value_or(key.sign(body))})});
    }

    // The clock captures this server object, so the object must outlive the updater and stay where
    // it is. An empty address means the server's own feed.
    std::unique_ptr<Updater> updater(std::string feedAddress = {})
    {
        // The certificate file is what lets the TLS connection to the local server succeed; the
        // key is the one that serve signs with.
        Updater::Configuration configuration {feedAddress.empty() ? feedURL() : feedAddress, key.publicKey(),
            "1.4", "40", service.certificateFile()};
        return std::make_unique<Updater>(
            queue, defaults, std::move(configuration), nullptr, [this] { return now; });
    }
};

// What one check said.
struct Heard {
    std::optional<UpdateFeed::Offer> offer;
    std::optional<QString> failure;
    bool upToDate = false;
    int ended = 0;

    // The handlers write through this object's address, so it must not be copied or moved in place
    // of the original, and must exist while the updater can still signal. Create it before
    // starting the check it is to record.
    explicit Heard(Updater& updater)
    {
        QObject::connect(
            &updater, &Updater::updateAvailable, [this](const UpdateFeed::Offer& o) { offer = o; });
        QObject::connect(
            &updater, &Updater::checkFailed, [this](const QString& message) { failure = message; });
        QObject::connect(&updater, &Updater::upToDate, [this] { upToDate = true; });
        // Only changes that leave the updater able to check again are counted. A change to "busy"
        // is skipped, so one finished check adds one, whether it succeeded or failed.
        QObject::connect(&updater, &Updater::canCheckChanged, [this, &updater] {
            if (updater.canCheck())
                ++ended;
        });
    }
};

} // namespace

TEST(Updater, onlyAnHttpsFeedAndAWholeKeyMakeABuildThatChecks)
{
    ManualMainQueue queue;
    TemporaryFolder folder;
    UserDefaults defaults(folder / "defaults.json");
    // 32 bytes is the length of a raw Ed25519 public key; the row with 16 bytes is valid Base64
    // but too short.
    const std::string key = QByteArray(32, 'k').toBase64().toStdString();
    struct Case {
        const char* feed;
        std::string key;
        bool configured;
    };
    // Spaces and tabs around the address and key are tolerated, as the ninth row shows, but a
    // trailing newline in the address is refused.
    const Case cases[] = {
        {"", key, false},
        {"http://updates.example.org/feed.json", key, false},
        {"updates.example.org/feed.json", key, false},
        {"https://updates.example.org/feed.json\n", key, false},
        {"https://updates.example.org/feed.json", "", false},
        {"https://updates.example.org/feed.json", "   \t", false},
        {"https://updates.example.org/feed.json", QByteArray(16, 'k').toBase64().toStdString(), false},
        {"https://updates.example.org/feed.json", "not base64 at all!", false},
        {" \thttps://updates.example.org/feed.json  ", " " + key + "\t", true},
        {"https://updates.example.org/feed.json", key, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.feed) + " / " + c.key);
        Updater updater(queue, defaults, {c.feed, c.key, "1.4", "40"});
        EXPECT_EQ(updater.isConfigured(), c.configured);
        EXPECT_EQ(updater.feedHost(),
            c.configured ? std::optional<std::string>("updates.example.org") : std::nullopt);
        // Configured rows stop here, so no check is started against the example host.
        if (c.configured)
            continue;
        EXPECT_FALSE(updater.canCheck());
        EXPECT_FALSE(updater.automaticallyChecks());
        updater.setAutomaticallyChecks(true);
        EXPECT_FALSE(updater.automaticallyChecks()) << "ignored without updates";
        EXPECT_EQ(updater.lastCheckDate(), std::nullopt);
        updater.checkForUpdates();
        EXPECT_FALSE(updater.canCheck());
    }
    // The queue is shared by the rows, so the count covers them together.
    EXPECT_EQ(queue.runPending(), 0U) << "an unconfigured build schedules nothing";
}

TEST(Updater, theVersionTextGivesAQuestionMarkForWhatTheBuildLacks)
{
    EXPECT_EQ(Updater::appVersionText("1.2", "45"), QStringLiteral("1.2 (45)"));
    EXPECT_EQ(Updater::appVersionText("1.4", ""), QStringLiteral("1.4 (?)"));
    EXPECT_EQ(Updater::appVersionText("", ""), QStringLiteral("? (?)"));
}

// Every row is compared with 1.4 (40). "1.10" is newer because 10 is greater than 4, though it
// would sort earlier as text; "1.4.0" equals "1.4"; and build 99 cannot lift "1.3.9" above it,
// since the build only settles equal versions.
TEST(Updater, versionsCompareByTheirNumbersThenTheBuild)
{
    struct Case {
        const char* version;
        const char* build;
        int order;
    };
    const Case cases[] = {{"1.4", "40", 0}, {"1.4.0", "40", 0}, {"1.10", "1", 1}, {"1.5", "1", 1},
        {"1.4", "41", 1}, {"1.4", "39", -1}, {"1.3.9", "99", -1}, {"2", "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " (" + c.build + ")");
        const int order = UpdateFeed::compare(c.version, c.build, "1.4", "40");
        // Reduces the result to its sign, so compare may return any magnitude: 6 gives 1 - 0 = 1,
        // and -3 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
    }
}

TEST(Updater, aNewerSignedFeedOffersItsDownloadPage)
{
    UpdateServer server;
    server.serve(feed("1.5", "52", "https://vellory.app/download"));
    auto updater = server.updater();
    Heard heard(*updater);
    EXPECT_TRUE(updater->isConfigured());
    EXPECT_EQ(updater->feedHost(), "127.0.0.1");
    EXPECT_TRUE(updater->automaticallyChecks()) << "on when unset";
    // Switched off before the queue first runs, so the check below is the only one and the count
    // of two requests holds.
    server.defaults.set(Updater::automaticallyChecksKey, false);
    server.queue.runPending();

    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheck()) << "one check at a time";
    // Answers arrive from the server while the queue is pumped; 20 seconds bounds the wait if none
    // comes.
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 1; }, 20s));
    ASSERT_TRUE(heard.offer);
    EXPECT_EQ(heard.offer->version, "1.5");
    EXPECT_EQ(heard.offer->build, "52");
    EXPECT_EQ(heard.offer->page.text(), "https://vellory.app/download");
    EXPECT_EQ(heard.offer->notes, "Faster exports.");
    EXPECT_FALSE(heard.failure);
    EXPECT_EQ(updater->lastCheckDate(), server.now);

    // The requests carry the version and nothing else about the author.
    const auto requests = server.service.requests();
    // One check makes two requests, the feed and then its signature. The size is asserted before
    // the elements are indexed.
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].target, "/updates/feed.json");
    EXPECT_EQ(requests[1].target, "/updates/feed.json.sig");
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.headers.at("user-agent"), "Vellory/1.4");
        EXPECT_FALSE(request.headers.contains("cookie"));
        EXPECT_FALSE(request.headers.contains("authorization"));
    }
}

TEST(Updater, aCheckTheAuthorStartedSaysWhenNothingIsNewer)
{
    UpdateServer server;
    server.serve(feed("1.4", "40", "https://vellory.app/download"));
    // Set before the updater exists, so the only check is the one started by hand. The same feed
    // in an automatic check gives no such signal.
    server.defaults.set(Updater::automaticallyChecksKey, false);
    auto updater = server.updater();
    Heard heard(*updater);
    updater->checkForUpdates();
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 1; }, 20s));
    EXPECT_TRUE(heard.upToDate);
    EXPECT_FALSE(heard.offer);
    EXPECT_FALSE(heard.failure);
}

TEST(Updater, refusesWhatIsNotSignedOrNotSecure)
{
    UpdateServer server;
    server.defaults.set(Updater::automaticallyChecksKey, false);
    // Version 9.0 is newer than 1.4, so a refusal cannot be confused with having nothing to offer.
    const std::string good = feed("9.0", "1", "https://vellory.app/download");
    SigningKey stranger;
    std::string changed = good;
    // The feed becomes version 8.0, still valid JSON and still newer, which leaves the signature
    // as the only thing wrong.
    changed[changed.find("9.0")] = '8';
    std::string large = feed("9.0", "1", "https://vellory.app/download");
    // Inserted just before the closing brace, so the feed stays a valid object. It is served with
    // a correct signature, leaving its size as the reason for refusal.
    large.insert(large.size() - 1, R"(,"padding":")" + std::string(65 * 1024, 'x') + "\"");

    struct Case {
        const char* name;
        std::function<void()> serve;
        const char* message;
    };
    const Case cases[] = {
        {"a changed byte",
            [&] {
                server.service.script("/feed.json", {Answer::respond(HTTPResponse {200, {}, changed})});
                server.service.script(
                    "/feed.json.sig", {Answer::respond(HTTPResponse {200, {}, server.key.sign(good)})});
            },
            "The update feed is not signed by Vellory, so it was not used."},
        {"no signature",
            [&] {
                server.service.script("/feed.json", {Answer::respond(HTTPResponse {200, {}, good})});
                server.service.script(
                    "/feed.json.sig", {Answer::respond(HTTPResponse::text(404, "Not found."))});
            },
            "The update server answered with status 404."},
        {"another key's signature", [&] { server.serve(good, stranger.sign(good)); },
            "The update feed is not signed by Vellory, so it was not used."},
        {"a signature in Base64 of another key",
            [&] {
                server.serve(good, QByteArray::fromStdString(stranger.sign(good)).toBase64().toStdString());
            },
            "The update feed is not signed by Vellory, so it was not used."},
        {"65 KiB", [&] { server.serve(large); }, "The update server's answer could not be read. "},
        {"a redirect to http",
            [&] {
                server.service.script("/feed.json",
                    {Answer::respond(HTTPResponse {302,
                        {{"Location", "http://127.0.0.1:" + std::to_string(server.service.port()) + "/x"}},
                        ""})});
            },
            "The update server sent Vellory to an address that is not secure (https)."},
        {"an http download page", [&] { server.serve(feed("9.0", "1", "http://vellory.app/download")); },
            "The update feed names a download page that is not a secure (https) address."},
        {"a feed that is no object", [&] { server.serve("[1,2]"); }, "The update feed could not be read."},
    };
    // One updater goes through all the rows, which also shows that a failed check leaves it able
    // to start another.
    auto updater = server.updater();
    Heard heard(*updater);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, or a message left from the previous one could pass for this one's.
        heard.offer.reset();
        heard.failure.reset();
        c.serve();
        const int ended = heard.ended;
        updater->checkForUpdates();
        ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == ended + 1; }, 20s));
        EXPECT_FALSE(heard.offer);
        ASSERT_TRUE(heard.failure);
        // Only the beginning is compared, because a message may go on with details, as the one for
        // the oversized feed does after its last space.
        EXPECT_TRUE(heard.failure->startsWith(QString::fromUtf8(c.message))) << heard.failure->toStdString();
        EXPECT_EQ(updater->lastCheckDate(), std::nullopt) << "only a verified answer counts as a check";
    }
}

TEST(Updater, followsARedirectThatStaysOnHttps)
{
    UpdateServer server;
    server.defaults.set(Updater::automaticallyChecksKey, false);
    const std::string body = feed("1.5", "1", "https://vellory.app/download");
    // The Location header carries the full path with "/updates", while the script for the new
    // place leaves it out. The signature stays beside the original address and covers the body
    // served after the redirect.
    server.service.script(
        "/feed.json", {Answer::respond(HTTPResponse {301, {{"Location", "/updates/moved.json"}}, ""})});
    server.service.script("/moved.json", {Answer::respond(HTTPResponse {200, {}, body})});
    server.service.script("/feed.json.sig", {Answer::respond(HTTPResponse {200, {}, server.key.sign(body)})});
    auto updater = server.updater();
    Heard heard(*updater);
    updater->checkForUpdates();
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 1; }, 20s));
    ASSERT_TRUE(heard.offer) << (heard.failure ? heard.failure->toStdString() : "");
    EXPECT_EQ(heard.offer->version, "1.5");
}

TEST(Updater, checksByItselfOnceADayWhileAutomaticChecksAreOn)
{
    UpdateServer server;
    server.serve(feed("1.4", "40", "https://vellory.app/download"));
    auto updater = server.updater();
    Heard heard(*updater);
    // Never checked: the first check comes at once, and says nothing when nothing is newer.
    server.queue.advance(0s);
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 1; }, 20s));
    EXPECT_FALSE(heard.upToDate) << "an automatic check is quiet";
    EXPECT_EQ(updater->lastCheckDate(), server.now);
    EXPECT_EQ(server.service.requests().size(), 2U);

    // The date moves before the queue, so that a check started while the queue advances reads the
    // new time. At 23 hours nothing is due; one more hour makes 24 and brings two more requests.
    server.now += 23h;
    server.queue.advance(23h);
    // Gives a check started too early the chance to send its requests before they are counted.
    server.queue.runPending();
    EXPECT_EQ(server.service.requests().size(), 2U);
    server.now += 1h;
    server.queue.advance(1h);
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 2; }, 20s));
    EXPECT_EQ(server.service.requests().size(), 4U);
    EXPECT_EQ(updater->lastCheckDate(), server.now);

    updater->setAutomaticallyChecks(false);
    EXPECT_EQ(server.defaults.boolean(Updater::automaticallyChecksKey), false);
    // Two days pass with checks off and the count stays at 4. That also makes the last check 48
    // hours old, so switching on again finds one overdue.
    server.now += 48h;
    server.queue.advance(48h);
    server.queue.runPending();
    EXPECT_EQ(server.service.requests().size(), 4U);

    // Switched on again more than a day after the last check: it checks at once.
    updater->setAutomaticallyChecks(true);
    server.queue.advance(0s);
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 3; }, 20s));
    EXPECT_EQ(server.service.requests().size(), 6U);
}

TEST(Updater, anAutomaticCheckThatFailedWaitsAnHourBeforeTheNext)
{
    UpdateServer server;
    // A failed feed request ends the check before the signature is asked for, so each check here
    // adds one request, not two.
    server.service.script("/feed.json", {Answer::respond(HTTPResponse::text(503, "Down for the night."))});
    auto updater = server.updater();
    Heard heard(*updater);
    server.queue.advance(0s);
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 1; }, 20s));
    EXPECT_FALSE(heard.failure) << "an automatic check fails quietly";
    // Only the queue's time moves; the date stays as it was. The retry therefore depends on the
    // delay since the failure: nothing after 59 minutes, a second request at 60.
    server.queue.advance(59min);
    server.queue.runPending();
    EXPECT_EQ(server.service.requests().size(), 1U);
    server.queue.advance(1min);
    ASSERT_TRUE(server.queue.runUntil([&] { return heard.ended == 2; }, 20s));
    EXPECT_EQ(server.service.requests().size(), 2U);
}

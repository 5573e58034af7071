// Run by the assistant_keyring test (secret-service-check), which provides the session bus; in a plain
// run of assistant_tests they skip.
#include "assistant/KeychainStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace vellory;

namespace {

// Returns what the shell command writes to stdout; stderr is included only if the command
// redirects it. The exit status is dropped, and a pipe that fails to open gives the same empty
// string as a command without output.
std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // A count of zero, at the end or on a read error, ends the loop. Appending by count needs
        // no terminator in the buffer.
        while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        ::pclose(pipe);
    }
    return output;
}

// Why the test cannot run here, or none.
std::optional<std::string> secretServiceMissing()
{
    // The reason for unavailability is looked at first, so it wins when both variables are set.
    if (const char* reason = std::getenv("VELLORY_TEST_SECRET_SERVICE_UNAVAILABLE"))
        return reason;
    if (!std::getenv("VELLORY_TEST_SECRET_SERVICE"))
        return "runs in the assistant_keyring test, on a private session bus with gnome-keyring";
    return std::nullopt;
}

} // namespace

TEST(KeychainStoreOnSecretService, writesReplacesReadsAndDeletesItemsOtherToolsSee)
{
    // The skip returns from the test, so no store is made and no keyring is touched.
    if (const auto reason = secretServiceMissing())
        GTEST_SKIP() << *reason;
    KeychainStore store("app.vellory.Vellory");
    EXPECT_FALSE(store.contains("vellory-account-key"));
    EXPECT_FALSE(store.read("vellory-account-key"));
    // Removing an item that is not there must pass without an error.
    store.remove("vellory-account-key");

    store.write("first-key", "vellory-account-key");
    // Same account, so this replaces the first value; the accent checks that text beyond ASCII
    // survives.
    store.write("second-key é", "vellory-account-key");
    EXPECT_TRUE(store.contains("vellory-account-key"));
    EXPECT_EQ(store.read("vellory-account-key"), "second-key é");
    EXPECT_EQ(
        run("secret-tool lookup service app.vellory.Vellory account vellory-account-key"), "second-key é");
    const auto listing
        = run("secret-tool search --all service app.vellory.Vellory account vellory-account-key 2>&1");
    // With --all, a leftover first item would be listed too, which the next expectation rules out.
    EXPECT_NE(listing.find("label = Vellory: vellory-account-key"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("first-key"), std::string::npos);

    store.remove("vellory-account-key");
    EXPECT_FALSE(store.contains("vellory-account-key"));
    EXPECT_EQ(run("secret-tool lookup service app.vellory.Vellory account vellory-account-key"), "");

    // The two octal escapes are bytes that never occur in UTF-8. Each is read back as the
    // three-byte replacement character, so five stored bytes become nine.
    run("printf 'ok\\377\\376!' | secret-tool store --label=odd service app.vellory.Vellory account odd");
    EXPECT_EQ(store.read("odd"), "ok\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_FALSE(KeychainStore("another.service").contains("odd"));
}

TEST(KeychainStoreWithoutBus, saysItHoldsNothingAndFailsToWriteInItsOwnWords)
{
    if (!std::getenv("VELLORY_TEST_NO_SESSION_BUS"))
        GTEST_SKIP() << "runs in the assistant_keyring test, with no session bus";
    KeychainStore store("app.vellory.Vellory");
    EXPECT_FALSE(store.contains("vellory-account-key"));
    try {
        store.write("key", "vellory-account-key");
        ADD_FAILURE() << "the write succeeded";
    } catch (const SecretStoreError& error) {
        // The fixed opening must be followed by a reason, hence the size check below.
        EXPECT_TRUE(error.message().starts_with("Could not save the keyring item: ")) << error.message();
        EXPECT_GT(error.message().size(), std::string("Could not save the keyring item: ").size());
    }
}

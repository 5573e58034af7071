/*
 * Exercises two secret stores, one that holds its items in memory and one that works through a
 * keyring interface. The keyring store is given a fake whose items and failures the tests reach
 * through a reference kept from before the store took ownership. They check what ends up in the
 * fake and how a thrown Failure turns into the text of a SecretStoreError.
 */
#include "assistant/KeychainStore.h"
#include "assistant/MemorySecretStore.h"

#include <gtest/gtest.h>

#include <map>

using namespace vellory;

namespace {

// Keyring calls that keep their items in a map and fail when told to.
class FakeKeyring final : public KeychainStore::Keyring {
public:
    // A missing item gives nullopt and is no failure. A Failure is thrown just when lookupFails is
    // set, so the store can be seen to treat the two differently.
    std::optional<std::string> lookup(std::string_view service, std::string_view account) override
    {
        if (lookupFails)
            throw *lookupFails;
        auto found = items.find({std::string(service), std::string(account)});
        return found == items.end() ? std::nullopt : std::optional<std::string>(found->second.second);
    }
    void store(std::string_view service, std::string_view account, std::string_view label,
        std::string_view secret) override
    {
        // The throw comes before the map is touched, so a failed store leaves an existing item as
        // it was.
        if (storeFails)
            throw *storeFails;
        items[{std::string(service), std::string(account)}] = {std::string(label), std::string(secret)};
    }
    void clear(std::string_view service, std::string_view account) override
    {
        if (clearFails)
            throw *clearFails;
        // Erasing a key that is not in the map does nothing, which lets the second remove of the
        // same item succeed.
        items.erase({std::string(service), std::string(account)});
    }

    // (service, account) -> (label, secret)
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> items;
    // A field that is set makes its call throw every time until it is changed. They are separate
    // so that, for example, lookups still work while storing fails.
    std::optional<KeychainStore::Failure> lookupFails, storeFails, clearFails;
};

// Runs the call and returns the message of its SecretStoreError. A call that does not throw gives
// "(no failure)", which then shows up in the failed comparison; other exceptions pass through.
std::string messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const SecretStoreError& error) {
        return error.message();
    }
    return "(no failure)";
}

} // namespace

TEST(MemorySecretStore, readsWritesReplacesAndDeletes)
{
    MemorySecretStore store(std::map<std::string, std::string, std::less<>> {{"a", "1"}});
    EXPECT_EQ(store.read("a"), "1");
    EXPECT_FALSE(store.read("missing"));
    EXPECT_FALSE(store.contains("missing"));
    // The secret comes first and the key second, so this replaces the "1" stored under "a".
    store.write("2", "a");
    store.write("", "empty");
    EXPECT_EQ(store.read("a"), "2");
    EXPECT_TRUE(store.contains("empty"));
    EXPECT_EQ(store.read("empty"), "");
    store.remove("a");
    store.remove("never written");
    EXPECT_FALSE(store.contains("a"));
}

TEST(KeychainStore, itemsCarryTheServiceTheKeyAndALabel)
{
    auto keyring = std::make_unique<FakeKeyring>();
    // The reference has to be taken before the pointer is moved. Moving a unique_ptr leaves the
    // object where it is, so the reference holds for as long as the store keeps the keyring.
    auto& items = keyring->items;
    KeychainStore store("app.vellory.Vellory", std::move(keyring));
    EXPECT_FALSE(store.read("vellory-account-key"));
    EXPECT_FALSE(store.contains("vellory-account-key"));
    store.write("secret-1", "vellory-account-key");
    store.write("secret-2", "vellory-account-key");
    EXPECT_EQ(items.at({"app.vellory.Vellory", "vellory-account-key"}),
        (std::pair<std::string, std::string>("Vellory: vellory-account-key", "secret-2")));
    EXPECT_EQ(store.read("vellory-account-key"), "secret-2");
    store.remove("vellory-account-key");
    store.remove("vellory-account-key");
    EXPECT_TRUE(items.empty());

    // The bytes ff and fe are not valid UTF-8. Each is read as the replacement character, three
    // bytes long, so the 5 stored bytes come back as 2 + 3 + 3 + 1 = 9.
    items[{"app.vellory.Vellory", "odd"}] = {"Vellory: odd", std::string("ok\xff\xfe!", 5)};
    EXPECT_EQ(store.read("odd"), "ok\xEF\xBF\xBD\xEF\xBF\xBD!");
}

TEST(KeychainStore, aFailureNamesWhatFailedAndTheKeyringsText)
{
    auto owned = std::make_unique<FakeKeyring>();
    auto& keyring = *owned;
    KeychainStore store("app.vellory.Vellory", std::move(owned));

    keyring.storeFails = KeychainStore::Failure {2, "The collection is locked."};
    EXPECT_EQ(messageOf([&] { store.write("k", "new"); }),
        "Could not save the keyring item: The collection is locked.");
    // The item goes straight into the map because storing now fails. Its presence is what changes
    // the wording from "save" to "update".
    keyring.items[{"app.vellory.Vellory", "old"}] = {"Vellory: old", "k0"};
    EXPECT_EQ(messageOf([&] { store.write("k", "old"); }),
        "Could not update the keyring item: The collection is locked.");
    keyring.storeFails = KeychainStore::Failure {7, ""};
    EXPECT_EQ(messageOf([&] { store.write("k", "new"); }), "Could not save the keyring item: error 7");

    keyring.clearFails = KeychainStore::Failure {3, "No answer."};
    EXPECT_EQ(messageOf([&] { store.remove("old"); }), "Could not delete the keyring item: No answer.");

    keyring.lookupFails = KeychainStore::Failure {4, "Cannot autolaunch D-Bus."};
    EXPECT_EQ(
        messageOf([&] { store.read("old"); }), "Could not read the keyring item: Cannot autolaunch D-Bus.");
    // A lookup that fails makes contains answer false instead of throwing, even though "old" is
    // still in the map: the failed clear above threw before erasing it.
    EXPECT_FALSE(store.contains("old"));
    try {
        store.read("old");
    } catch (const SecretStoreError& error) {
        EXPECT_EQ(error, SecretStoreError(4, "read", ""));
    }
}

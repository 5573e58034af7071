/*
 * Carries out the keyring calls through libsecret's blocking password functions, with service and
 * account as the attributes that identify an item. Each method makes terminated copies of its
 * texts, calls the library, and hands a reported GError to fail, which frees it and throws
 * KeychainStore::Failure.
 */
#include "assistant/internal/SecretServiceKeyring.h"

#include <libsecret/secret.h>

namespace vellory {

namespace {

const SecretSchema* schema()
{
    // Items are found by service and account alone, so that other tools (secret-tool) and items
    // written by another schema name match as well.
    static const SecretSchema schema {"app.vellory.Vellory.Secret", SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

[[noreturn]] void fail(GError* error)
{
    // The message is copied before the GError that owns it is freed. Without a GError the code is
    // -1 and the text empty.
    KeychainStore::Failure failure {error ? error->code : -1, error && error->message ? error->message : ""};
    if (error)
        g_error_free(error);
    throw failure;
}

} // namespace

std::optional<std::string> SecretServiceKeyring::lookup(std::string_view service, std::string_view account)
{
    // A string_view need not end in a null character, which the C calls rely on.
    const std::string serviceText(service), accountText(account);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(
        schema(), nullptr, &error, "service", serviceText.c_str(), "account", accountText.c_str(), nullptr);
    if (error)
        fail(error);
    // Null without an error means that no item matched, which is not a failure.
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // Copied by length, so null bytes survive, and before the unref, which may free the buffer.
    std::string secret(bytes, length);
    secret_value_unref(value);
    return secret;
}

void SecretServiceKeyring::store(
    std::string_view service, std::string_view account, std::string_view label, std::string_view secret)
{
    const std::string serviceText(service), accountText(account), labelText(label), secretText(secret);
    GError* error = nullptr;
    // A false result is the failure signal here.
    if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, labelText.c_str(),
            secretText.c_str(), nullptr, &error, "service", serviceText.c_str(), "account",
            accountText.c_str(), nullptr))
        fail(error);
}

void SecretServiceKeyring::clear(std::string_view service, std::string_view account)
{
    const std::string serviceText(service), accountText(account);
    GError* error = nullptr;
    secret_password_clear_sync(
        schema(), nullptr, &error, "service", serviceText.c_str(), "account", accountText.c_str(), nullptr);
    // The call also returns false when nothing matched, so only the error tells a failure.
    if (error)
        fail(error);
}

} // namespace vellory

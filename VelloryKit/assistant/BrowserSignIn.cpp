/*
 * Makes the random and hashed texts of a browser sign-in, turns a waiting sign-in into JSON text
 * and back, and recognises the address that answers it. The functions share no state, so the
 * caller must keep the PendingSignIn between the start and the callback. Its age is not checked
 * here.
 */
#include "assistant/BrowserSignIn.h"

#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/http/URL.h"
#include "platform/json/JSONValue.h"

#include <cstdint>
#include <vector>

namespace vellory {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of the stored "started".
constexpr double referenceEpoch = 978'307'200;

} // namespace

std::string BrowserSignIn::PendingSignIn::jsonText() const
{
    // Ten seconds into 2001 is 978307210 in Unix time and is written as 10; fromJSONText adds the
    // same offset back.
    const double seconds = started.time_since_epoch().count() - referenceEpoch;
    return JSONValue(JSONValue::Object {{"started", seconds}, {"state", state}, {"verifier", verifier}})
        .compactText();
}

std::optional<BrowserSignIn::PendingSignIn> BrowserSignIn::PendingSignIn::fromJSONText(std::string_view text)
{
    // Text that does not parse and a record with a missing field both read as no waiting sign-in.
    try {
        const auto value = JSONValue::parse(text);
        const RecordReader reader(value, KeyPath());
        return PendingSignIn {.state = reader.requiredString("state"),
            .verifier = reader.requiredString("verifier"),
            .started = instantFromSeconds(reader.requiredNumber("started") + referenceEpoch)};
    } catch (const JSONValue::ParseError&) {
        return std::nullopt;
    } catch (const JSONRecordError&) {
        return std::nullopt;
    }
}

std::string BrowserSignIn::randomToken(std::size_t byteCount)
{
    // Three bytes become four characters, so 32 bytes give a token of 43.
    std::vector<std::uint8_t> bytes(byteCount);
    secureRandomBytes(bytes);
    return base64URLEncoded(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string BrowserSignIn::challenge(std::string_view verifier)
{
    // The hash covers the verifier's characters as they stand, not the bytes they encode, and the
    // raw digest is encoded, not its hex form.
    const auto digest = sha256(verifier);
    return base64URLEncoded(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

bool BrowserSignIn::isSignInCallback(std::string_view url)
{
    const auto parsed = URL::parseAnyScheme(url);
    if (!parsed || parsed->scheme() != "vellory")
        return false;
    // Only the host is folded here, and only A to Z, so no locale plays a part: "SignIn" becomes
    // "signin". Path and query are not looked at.
    auto host = parsed->host().value_or(std::string());
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return host == "signin";
}

} // namespace vellory

/*
 * Reads the text of an update feed and answers the questions around it: whether an address or key
 * is usable, whether the signature fits, what is offered, and which of two versions is newer. The
 * functions share no state and fetch nothing. parse does not look at the signature; isSigned does,
 * over the exact bytes of the feed, so the text must not be altered before that check.
 */
#include "update/UpdateFeed.h"

#include "platform/Base64.h"
#include "platform/json/JSONValue.h"
#include "update/UpdateCheckError.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <charconv>
#include <memory>
#include <vector>

namespace vellory::app::UpdateFeed {

namespace {

constexpr std::size_t keySize = 32;
constexpr std::size_t signatureSize = 64;

// Whitespace and empty text are refused. Where the padding stands is not tested here.
bool isBase64Text(std::string_view text)
{
    for (char c : text) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '+' || c == '/' || c == '=';
        if (!allowed)
            return false;
    }
    return !text.empty();
}

// The size is that of the decoded bytes: 32 bytes are 44 characters of Base64, 64 bytes are 88.
std::optional<std::string> strictBase64(std::string_view text, std::size_t size)
{
    if (!isBase64Text(text))
        return std::nullopt;
    auto decoded = base64Decoded(text);
    if (!decoded || decoded->size() != size)
        return std::nullopt;
    return decoded;
}

// The numeric parts of "1.4.2"; none when a part is not a number.
std::optional<std::vector<std::uint64_t>> versionParts(std::string_view version)
{
    std::vector<std::uint64_t> parts;
    while (true) {
        const auto dot = version.find('.');
        // Without a dot this is the whole rest. "1.4.2" gives "1", then "4", then "2"; "1." leaves
        // an empty last part and is refused.
        const auto part = version.substr(0, dot);
        std::uint64_t value = 0;
        const auto [end, problem] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The end must be reached, which refuses "2b". Signs and numbers beyond 64 bits fail in
        // from_chars itself.
        if (part.empty() || problem != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos)
            return parts;
        version.remove_prefix(dot + 1);
    }
}

std::uint64_t buildNumber(std::string_view build)
{
    std::uint64_t value = 0;
    const auto [end, problem] = std::from_chars(build.data(), build.data() + build.size(), value);
    // Missing, non-numeric and overflowing builds all count as 0.
    return problem == std::errc() && end == build.data() + build.size() ? value : 0;
}

} // namespace

std::string_view trimmedSpacesAndTabs(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For two spaces, "ab" and a tab, first is 2 and the last match is 3, so the length is 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<URL> feedAddress(std::string_view text)
{
    auto url = URL::parse(trimmedSpacesAndTabs(text));
    if (!url || url->scheme() != "https" || !url->host())
        return std::nullopt;
    // A line break kept by the trimming is no part of an address.
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    return url;
}

std::optional<std::string> publicKey(std::string_view text)
{
    return strictBase64(trimmedSpacesAndTabs(text), keySize);
}

bool isSigned(std::string_view feed, std::string_view signature, const std::string& key)
{
    std::string raw(signature);
    // Exactly 64 bytes are taken as the raw signature. Its Base64 form is longer, so the length
    // tells the two apart.
    if (raw.size() != signatureSize) {
        // Line breaks at the end are cut first, then spaces and tabs. When nothing else is there,
        // npos + 1 wraps to 0, and the empty text is refused.
        auto decoded = strictBase64(trimmedSpacesAndTabs(std::string_view(signature).substr(
                                        0, signature.find_last_not_of("\r\n") + 1)),
            signatureSize);
        if (!decoded)
            return false;
        raw = std::move(*decoded);
    }
    // The key is expected decoded, as publicKey returns it.
    if (key.size() != keySize)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(
            EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()), key.size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so no digest is named, and the feed must be passed in one call
    // rather than in pieces.
    if (!pkey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // Compared with 1 because OpenSSL may report errors as negative values, which would pass as
    // true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
               reinterpret_cast<const unsigned char*>(feed.data()), feed.size())
        == 1;
}

Offer parse(std::string_view feed)
{
    const UpdateCheckError unreadable("The update feed could not be read.");
    JSONValue value;
    try {
        value = JSONValue::parse(feed);
    } catch (const JSONValue::ParseError&) {
        throw unreadable;
    }
    const auto* version = value.find("version");
    const auto* page = value.find("page");
    // A version that versionParts cannot read is refused here, so compare can order any version
    // that is offered.
    if (value.objectValue() == nullptr || !version || !version->stringValue()
        || !versionParts(*version->stringValue()) || !page || !page->stringValue())
        throw unreadable;
    const auto address = URL::parse(*page->stringValue());
    if (!address || address->scheme() != "https" || address->hasUserInfo())
        throw UpdateCheckError("The update feed names a download page that is not a secure (https) address.");
    Offer offer {*version->stringValue(), {}, *address, {}};
    // Build and notes are optional, and a value of the wrong type leaves them empty. A build of 42
    // becomes "42"; -1 is ignored.
    if (const auto* build = value.find("build")) {
        if (build->stringValue())
            offer.build = *build->stringValue();
        else if (const auto number = build->intValue(); number && *number >= 0)
            offer.build = std::to_string(*number);
    }
    if (const auto* notes = value.find("notes"); notes && notes->stringValue())
        offer.notes = *notes->stringValue();
    return offer;
}

int compare(
    std::string_view versionA, std::string_view buildA, std::string_view versionB, std::string_view buildB)
{
    // An unreadable version has no parts and so compares like 0.
    const auto a = versionParts(versionA).value_or(std::vector<std::uint64_t> {});
    const auto b = versionParts(versionB).value_or(std::vector<std::uint64_t> {});
    for (std::size_t index = 0; index < std::max(a.size(), b.size()); ++index) {
        // Missing parts count as 0, so "1.4" equals "1.4.0". Parts compare as numbers, which puts
        // "1.10" after "1.9".
        const auto partA = index < a.size() ? a[index] : 0;
        const auto partB = index < b.size() ? b[index] : 0;
        if (partA != partB)
            return partA < partB ? -1 : 1;
    }
    // Builds decide only between equal versions.
    const auto numberA = buildNumber(buildA);
    const auto numberB = buildNumber(buildB);
    return numberA == numberB ? 0 : (numberA < numberB ? -1 : 1);
}

std::optional<URL> redirectTarget(const URL& from, std::string_view location)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    const std::string target(trimmedSpacesAndTabs(location));
    // The second set resolves a relative target against the address already in the handle: from
    // /a/feed.json, "new.json" leads to /a/new.json.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, from.text().c_str(), 0) != CURLUE_OK
        || curl_url_set(handle.get(), CURLUPART_URL, target.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    char* resolved = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK)
        return std::nullopt;
    auto url = URL::parse(resolved);
    // The text belongs to curl and must be released with curl_free, after parse has read it.
    curl_free(resolved);
    return url;
}

} // namespace vellory::app::UpdateFeed

/*
 * Parses text with libcurl and keeps the text it gives back, with a flag telling which schemes
 * were allowed. Each reader of a part parses that text again into a short-lived handle, so a URL
 * holds no libcurl state of its own. The functions that derive a URL change such a handle and
 * store its whole text in a new object, leaving the original as it was. Text that does not parse
 * gives nullopt at the start; stored text that cannot be parsed again throws bad_alloc.
 */
#include "platform/http/URL.h"

#include <curl/curl.h>

#include <memory>

namespace vellory {

namespace {

struct CurlURLFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlURL = std::unique_ptr<CURLU, CurlURLFree>;

unsigned flagsFor(bool anyScheme)
{
    // Stored text has to be read with the flag it was first parsed with: without it libcurl
    // refuses a scheme it does not know, such as vellory.
    return anyScheme ? CURLU_NON_SUPPORT_SCHEME : 0u;
}

// The handle of a text that parsed once already.
CurlURL handleOf(const std::string& text, bool anyScheme)
{
    CurlURL handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), flagsFor(anyScheme)) != CURLUE_OK)
        throw std::bad_alloc();
    return handle;
}

// None stands both for a part the URL lacks and for a read that failed. The text is copied because
// libcurl's own buffer must be released with curl_free.
std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0)
{
    char* value = nullptr;
    if (curl_url_get(handle, which, &value, flags) != CURLUE_OK || value == nullptr)
        return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

std::string wholeText(CURLU* handle)
{
    auto text = part(handle, CURLUPART_URL);
    if (!text)
        throw std::bad_alloc();
    return *text;
}

// libcurl reads a length of 0 as "up to the terminating NUL", so empty text never reaches it.
std::string percentEncoded(std::string_view text)
{
    if (text.empty())
        return {};
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped)
        throw std::bad_alloc();
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

std::string percentDecoded(std::string_view text)
{
    if (text.empty())
        return {};
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!decoded)
        return std::string(text);
    // Built with the length, since %00 decodes to a NUL that would otherwise end the text early.
    std::string result(decoded, static_cast<std::size_t>(length));
    curl_free(decoded);
    return result;
}

} // namespace

std::optional<URL> URL::parse(std::string_view text)
{
    return parse(text, false);
}

std::optional<URL> URL::parseAnyScheme(std::string_view text)
{
    return parse(text, true);
}

std::optional<URL> URL::parse(std::string_view text, bool anyScheme)
{
    // libcurl reads a C string: a NUL inside would quietly cut the text short.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string terminated(text);
    CurlURL handle(curl_url());
    if (!handle)
        throw std::bad_alloc();
    if (curl_url_set(handle.get(), CURLUPART_URL, terminated.c_str(), flagsFor(anyScheme)) != CURLUE_OK)
        return std::nullopt;
    return URL(wholeText(handle.get()), anyScheme);
}

std::string URL::scheme() const
{
    // The temporary handle lives until the end of the full expression, so it is still valid while
    // the part is copied.
    return part(handleOf(text_, anyScheme_).get(), CURLUPART_SCHEME).value_or(std::string());
}

std::optional<std::string> URL::host() const
{
    auto host = part(handleOf(text_, anyScheme_).get(), CURLUPART_HOST);
    if (host && host->empty())
        return std::nullopt;
    return host;
}

bool URL::hasUserInfo() const
{
    auto handle = handleOf(text_, anyScheme_);
    return part(handle.get(), CURLUPART_USER) || part(handle.get(), CURLUPART_PASSWORD)
        || part(handle.get(), CURLUPART_OPTIONS);
}

bool URL::isLoopback() const
{
    const auto name = host();
    return name && (*name == "127.0.0.1" || *name == "localhost" || *name == "[::1]");
}

URL URL::appendingPath(std::string_view component) const
{
    auto handle = handleOf(text_, anyScheme_);
    std::string path = part(handle.get(), CURLUPART_PATH).value_or(std::string());
    // The slash is added only where missing: "/api" becomes "/api/" before "v1/catalog" follows.
    // The component goes in as it is, not percent-encoded here, and the query is kept.
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(component);
    if (curl_url_set(handle.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK)
        throw std::bad_alloc();
    return URL(wholeText(handle.get()), anyScheme_);
}

URL URL::withQuery(const std::vector<std::pair<std::string, std::string>>& items) const
{
    auto handle = handleOf(text_, anyScheme_);
    // Cleared first, because the items below are appended to whatever query is there; with no
    // items the result has none.
    curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);
    for (const auto& [name, value] : items) {
        // Every byte but the unreserved ones escaped, a space as %20, so that reading the query back
        // (where "+" stays "+") gives the same texts.
        const std::string item = percentEncoded(name) + "=" + percentEncoded(value);
        // libcurl puts the "&" between items itself: "a=1" and then "b=2" give "a=1&b=2".
        if (curl_url_set(handle.get(), CURLUPART_QUERY, item.c_str(), CURLU_APPENDQUERY) != CURLUE_OK)
            throw std::bad_alloc();
    }
    return URL(wholeText(handle.get()), anyScheme_);
}

std::vector<std::pair<std::string, std::string>> URL::queryItems() const
{
    std::vector<std::pair<std::string, std::string>> items;
    const auto query = part(handleOf(text_, anyScheme_).get(), CURLUPART_QUERY);
    if (!query)
        return items;
    std::string_view rest(*query);
    while (!rest.empty()) {
        // "a=1&&b" gives ("a", "1"), skips the empty piece and ends with ("b", "").
        const auto end = rest.find('&');
        const auto item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (item.empty())
            continue;
        // Split before decoding, so that an encoded "%26" or "%3D" stays part of its text. Only
        // the first "=" divides: "a=b=c" gives "a" and "b=c".
        const auto equals = item.find('=');
        items.emplace_back(percentDecoded(item.substr(0, equals)),
            equals == std::string_view::npos ? std::string() : percentDecoded(item.substr(equals + 1)));
    }
    return items;
}

} // namespace vellory

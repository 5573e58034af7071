#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

// An absolute URL, read and rebuilt by libcurl's URL parser (never by a parser of ours), and held as
// the text that parser gives back.
class URL {
public:
    // Schemes libcurl knows (https, http, ftp, file, smb, …); text that is no such URL gives none.
    static std::optional<URL> parse(std::string_view text);
    // Any scheme followed by "://", for the application's own scheme (vellory://signin?…).
    static std::optional<URL> parseAnyScheme(std::string_view text);

    const std::string& text() const { return text_; }
    // In lower case.
    std::string scheme() const;
    // As written (letter case kept); an IPv6 address in brackets, "[::1]". None for file:///x.
    std::optional<std::string> host() const;
    bool hasUserInfo() const;
    // The host is 127.0.0.1, localhost or ::1, exactly so.
    bool isLoopback() const;

    // This URL with one more path component: "https://h/api" and "https://h/api/" both give
    // "https://h/api/v1/catalog" for "v1/catalog".
    URL appendingPath(std::string_view component) const;
    // This URL with its query replaced by the items, each name and value percent-encoded (all but
    // letters, digits and "-._~").
    URL withQuery(const std::vector<std::pair<std::string, std::string>>& items) const;
    // The query's items in order, percent-decoded; "+" stays "+". An item without "=" has an
    // empty value.
    std::vector<std::pair<std::string, std::string>> queryItems() const;

    bool operator==(const URL&) const = default;

private:
    URL(std::string text, bool anyScheme)
        : text_(std::move(text))
        , anyScheme_(anyScheme)
    {
    }
    static std::optional<URL> parse(std::string_view text, bool anyScheme);

    std::string text_;
    bool anyScheme_ = false;
};

} // namespace vellory

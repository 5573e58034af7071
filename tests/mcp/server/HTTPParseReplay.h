#pragma once

// Feeds a byte stream to the request parser in pieces and checks that the result does not
// depend on where the pieces were cut. Shared by the tests and the parser's fuzz target.

#include "mcp/server/HTTPParseError.h"
#include "mcp/server/HTTPRequestParser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory::testing {

struct ParseOutcome {
    std::vector<HTTPRequest> requests;
    std::optional<HTTPParseError> error;
    // Bytes still waiting for the rest of a request; only meaningful without an error.
    std::string leftover;

    bool operator==(const ParseOutcome&) const = default;
};

// Cuts are positions in the input, ascending; the pieces between them are appended one by one,
// asking for every request after each piece, as a connection does.
inline ParseOutcome parseInPieces(std::string_view input, const std::vector<std::size_t>& cuts)
{
    HTTPRequestParser parser(
        HTTPRequestParser::connectionMaxHeaderBytes, HTTPRequestParser::connectionMaxBodyBytes);
    ParseOutcome outcome;
    std::size_t from = 0;
    auto feed = [&](std::size_t to) {
        parser.append(input.substr(from, to - from));
        from = to;
        while (auto request = parser.next())
            outcome.requests.push_back(std::move(*request));
    };
    try {
        for (auto cut : cuts)
            if (cut > from && cut <= input.size())
                feed(cut);
        feed(input.size());
        outcome.leftover = parser.buffered();
    } catch (const HTTPParseError& error) {
        outcome.error = error;
    }
    return outcome;
}

inline ParseOutcome parseWhole(std::string_view input)
{
    return parseInPieces(input, {});
}

inline ParseOutcome parseByteByByte(std::string_view input)
{
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < input.size(); ++i)
        cuts.push_back(i);
    return parseInPieces(input, cuts);
}

// Cut points drawn from a small generator seeded by the caller (reproducible, not secret).
inline std::vector<std::size_t> scatteredCuts(std::size_t size, std::uint64_t seed)
{
    std::vector<std::size_t> cuts;
    std::uint64_t state = seed | 1;
    for (std::size_t at = 0; at < size;) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        at += 1 + state % 97;
        cuts.push_back(at);
    }
    return cuts;
}

// Wire bytes of a response must keep one field per line, whatever the request carried.
inline bool headIsLineClean(std::string_view wire)
{
    auto head = wire.substr(0, wire.find("\r\n\r\n"));
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\r' && (i + 1 >= head.size() || head[i + 1] != '\n'))
            return false;
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Empty when the stream parses the same whole, byte by byte and at scattered cuts, and every
// answer built from it is well formed; otherwise what went wrong.
inline std::string checkSplitIndependence(std::string_view input, std::uint64_t seed)
{
    auto whole = parseWhole(input);
    if (parseByteByByte(input) != whole)
        return "byte-by-byte parse differs from the whole parse";
    if (parseInPieces(input, scatteredCuts(input.size(), seed)) != whole)
        return "parse at scattered cuts differs from the whole parse";
    for (const auto& request : whole.requests) {
        HTTPResponse echo {static_cast<int>(request.body.size() % 600), request.headers, request.body};
        if (!headIsLineClean(echo.serialized(request.wantsClose())))
            return "a response head broke a field across lines";
    }
    if (whole.error && !headIsLineClean(whole.error->response().serialized(true)))
        return "an error response head broke a field across lines";
    return {};
}

} // namespace vellory::testing

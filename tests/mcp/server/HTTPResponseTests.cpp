/*
 * Checks how a response turns into HTTP/1.1 text and how a parse error turns into a response. The
 * first tests compare the serialized bytes, the reason phrases and the plain-text builder with
 * literals. The last one takes each kind of parse error through `response()`, whose body is the
 * error's message with a line feed added.
 */
#include "mcp/server/HTTPParseError.h"
#include "mcp/server/HTTPResponse.h"

#include <gtest/gtest.h>

using vellory::HTTPParseError;
using vellory::HTTPResponse;

TEST(HTTPResponse, serializesSortedFieldsOnOneLineEachWithLengthAndConnection)
{
    // Serializing overrides the caller's Content-Length: 999 gives way to 4, the size of "body".
    // CR and LF each become one space, so a value can't begin a header line of its own. Names
    // match and sort by exact bytes, so the lowercase "connection" stays as a separate field after
    // "b".
    HTTPResponse response {
        200, {{"b", "two\r\nlines"}, {"A", "1"}, {"Content-Length", "999"}, {"connection", "x"}}, "body"};
    EXPECT_EQ(response.serialized(false),
        "HTTP/1.1 200 OK\r\n"
        "A: 1\r\n"
        "Connection: keep-alive\r\n"
        "Content-Length: 4\r\n"
        "b: two  lines\r\n"
        "connection: x\r\n"
        "\r\n"
        "body");
    EXPECT_EQ((HTTPResponse {418, {}, {}}).serialized(true),
        "HTTP/1.1 418 Status\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
}

TEST(HTTPResponse, reasonPhrasesFollowTheTable)
{
    EXPECT_EQ(HTTPResponse::reasonPhrase(413), "Content Too Large");
    EXPECT_EQ(HTTPResponse::reasonPhrase(431), "Request Header Fields Too Large");
    EXPECT_EQ(HTTPResponse::reasonPhrase(202), "Accepted");
    EXPECT_EQ(HTTPResponse::reasonPhrase(418), "Status");
    // A code outside the table, even a negative one, gets the generic phrase.
    EXPECT_EQ(HTTPResponse::reasonPhrase(-1), "Status");
}

TEST(HTTPResponse, textResponsesEndWithALineFeedAndKeepGivenHeaders)
{
    auto response = HTTPResponse::text(401, "Missing token.", {{"WWW-Authenticate", "Bearer"}});
    EXPECT_EQ(response.body, "Missing token.\n");
    EXPECT_EQ(response.headers.at("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(response.headers.at("WWW-Authenticate"), "Bearer");
}

TEST(HTTPParseError, mapsEachKindToItsStatusAndBody)
{
    struct Case {
        HTTPParseError error;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {HTTPParseError::malformed("bad request line"), 400, "Malformed request: bad request line\n"},
        {HTTPParseError::unsupported("Only chunked transfer encoding is supported."), 501,
            "Only chunked transfer encoding is supported.\n"},
        {HTTPParseError::headersTooLarge(), 431, "Request headers are too large.\n"},
        {HTTPParseError::bodyTooLarge(), 413, "Request body is too large.\n"},
    };
    for (const auto& c : cases) {
        auto response = c.error.response();
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.headers.size(), 1u);
        EXPECT_EQ(c.error.message() + "\n", c.body);
    }
}

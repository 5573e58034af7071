#include "platform/http/URL.h"

#include <gtest/gtest.h>

using namespace vellory;

TEST(URL, parsesOnlyAbsoluteURLsOfKnownSchemesUnlessAskedForAny)
{
    for (const char* text : {"", "foo", "/relative", "https://", "https://h/a b", "javascript:alert(1)",
             "mailto:a@b.c", "vellory://signin?code=1"})
        EXPECT_FALSE(URL::parse(text)) << text;
    EXPECT_FALSE(URL::parse(std::string_view("https://h/\0x", 11)));
    EXPECT_TRUE(URL::parse("smb://host/share"));

    const auto callback = URL::parseAnyScheme("VELLORY://SIGNIN?code=a+b%2Bc&state=s1&code=second");
    ASSERT_TRUE(callback);
    EXPECT_EQ(callback->scheme(), "vellory");
    EXPECT_EQ(callback->host(), "SIGNIN");
    EXPECT_EQ(callback->queryItems(),
        (std::vector<std::pair<std::string, std::string>> {
            {"code", "a+b+c"}, {"state", "s1"}, {"code", "second"}}));
    EXPECT_FALSE(URL::parseAnyScheme("javascript:alert(1)"));
    EXPECT_EQ(URL::parseAnyScheme("vellory://signin?code=&state=s&flag")->queryItems(),
        (std::vector<std::pair<std::string, std::string>> {{"code", ""}, {"state", "s"}, {"flag", ""}}));
}

TEST(URL, partsAsTheParserGivesThem)
{
    const auto url = *URL::parse("HTTPS://User:pw@Example.COM:8443/a/b?x=1#f");
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "Example.COM");
    EXPECT_TRUE(url.hasUserInfo());
    EXPECT_FALSE(URL::parse("https://example.com/")->hasUserInfo());
    EXPECT_FALSE(URL::parse("file:///etc/passwd")->host());
    EXPECT_EQ(URL::parse("http://[::1]:9/")->host(), "[::1]");

    for (const char* loopback : {"http://127.0.0.1:1/", "http://localhost/", "http://[::1]/"})
        EXPECT_TRUE(URL::parse(loopback)->isLoopback()) << loopback;
    for (const char* elsewhere :
        {"http://LOCALHOST/", "http://127.0.0.2/", "http://localhost.example/", "file:///x"})
        EXPECT_FALSE(URL::parse(elsewhere)->isLoopback()) << elsewhere;
}

TEST(URL, appendsAPathAndReplacesTheQuery)
{
    EXPECT_EQ(URL::parse("https://h/api")->appendingPath("v1/catalog").text(), "https://h/api/v1/catalog");
    EXPECT_EQ(URL::parse("https://h/api/")->appendingPath("v1/catalog").text(), "https://h/api/v1/catalog");
    EXPECT_EQ(URL::parse("https://h")->appendingPath("signin").text(), "https://h/signin");
    EXPECT_EQ(URL::parse("https://h/x?old=1")->withQuery({{"state", "a b&c"}, {"challenge", "z"}}).text(),
        "https://h/x?state=a%20b%26c&challenge=z");
    const auto round = URL::parse("https://h/x")->withQuery({{"state", "a+b/c=d é"}});
    EXPECT_EQ(
        round.queryItems(), (std::vector<std::pair<std::string, std::string>> {{"state", "a+b/c=d é"}}));
}

#include "platform/http/OpenInBrowser.h"
#include "support/StandInBrowser.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::testing;

TEST(OpenInBrowser, opensHttpsAndLoopbackHttpOnly)
{
    StandInBrowser browser;
    for (const char* link : {"https://billing.example/session?id=1", "http://127.0.0.1:8417/account",
             "http://localhost/x", "http://[::1]:9/"}) {
        EXPECT_TRUE(openInBrowser(*URL::parse(link))) << link;
        EXPECT_EQ(browser.opened(), URL::parse(link)->text() + "\n") << link;
    }
    for (const char* link : {"http://billing.example/", "file:///etc/passwd", "smb://server/share",
             "https://user:secret@billing.example/", "https://user@billing.example/",
             "ftp://billing.example/"}) {
        EXPECT_FALSE(isBrowserLink(*URL::parse(link))) << link;
        EXPECT_FALSE(openInBrowser(*URL::parse(link))) << link;
    }
    EXPECT_FALSE(URL::parse("javascript:alert(1)"));
    EXPECT_FALSE(browser.ran());
}

TEST(OpenInBrowser, theLinkReachesTheProgramAsOneUnchangedArgument)
{
    StandInBrowser browser;
    const auto link = URL::parse("https://x/a;$(id)&b=`id`");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), "https://x/a;$(id)&b=`id`");
    EXPECT_TRUE(openInBrowser(*link));
    EXPECT_EQ(browser.opened(), "https://x/a;$(id)&b=`id`\n");
}

#include "platform/AppInfo.h"
#include "support/EnvironmentOverride.h"

#include <gtest/gtest.h>

using vellory::AppInfo;
using vellory::testing::EnvironmentOverride;

TEST(AppInfo, carriesTheBuildsVersionAndLetsTheEnvironmentReplaceItsAddresses)
{
    EnvironmentOverride environment;
    environment.set("VELLORY_BUILD_SERVICE_URL", std::nullopt);
    environment.set("VELLORY_UPDATE_FEED_URL", "https://updates.example/feed.json");
    environment.set("VELLORY_UPDATE_PUBLIC_KEY", "");

    const auto info = AppInfo::main();
    EXPECT_EQ(info.shortVersion, "0.1.0");
    EXPECT_TRUE(info.build && !info.build->empty());
    EXPECT_EQ(info.serviceURL, std::nullopt) << "this build is configured with no service";
    EXPECT_EQ(info.updateFeedURL, "https://updates.example/feed.json");
    EXPECT_EQ(info.updatePublicKey, std::nullopt) << "an empty variable removes the value";
}

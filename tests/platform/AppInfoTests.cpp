/*
 * Compares the version with a fixed text, so raising the version means changing this test.
 */
#include "platform/AppInfo.h"

#include <gtest/gtest.h>

using vellory::AppInfo;

TEST(AppInfo, carriesTheVersionAndBuildCMakeGave)
{
    EXPECT_EQ(AppInfo::version(), "0.1.0");
    EXPECT_FALSE(AppInfo::build().empty());
    EXPECT_EQ(AppInfo::serviceURL(), "") << "this build is made for no service";
}

#include "platform/files/Paths.h"
#include "support/EnvironmentOverride.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using vellory::paths::configFolder;
using vellory::paths::homeFolder;
using vellory::paths::libraryFolder;
using vellory::testing::EnvironmentOverride;

TEST(Paths, foldersFollowTheXDGVariablesAndFallBackUnderHome)
{
    struct Case {
        std::optional<std::string> library, dataHome, configHome;
        std::string expectedLibrary, expectedConfig;
    };
    const std::vector<Case> cases {
        {std::nullopt, std::nullopt, std::nullopt, "/home/ada/.local/share/Vellory",
            "/home/ada/.config/vellory"},
        {std::nullopt, "/data", "/conf", "/data/Vellory", "/conf/vellory"},
        {"/srv/books", "/data", "/conf", "/srv/books", "/conf/vellory"},
        {"", "", "", "/home/ada/.local/share/Vellory", "/home/ada/.config/vellory"}, // empty means unset
        {std::nullopt, "relative/data", "./conf", "/home/ada/.local/share/Vellory",
            "/home/ada/.config/vellory"},
    };
    for (const auto& c : cases) {
        EnvironmentOverride environment;
        environment.set("HOME", "/home/ada");
        environment.set("VELLORY_LIBRARY", c.library);
        environment.set("XDG_DATA_HOME", c.dataHome);
        environment.set("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(libraryFolder(), c.expectedLibrary);
        EXPECT_EQ(configFolder(), c.expectedConfig);
    }
}

TEST(Paths, homeFallsBackToTheUserDatabaseWithoutHOME)
{
    EnvironmentOverride environment;
    environment.set("HOME", "/home/ada");
    EXPECT_EQ(homeFolder(), "/home/ada");
    environment.set("HOME", std::nullopt);
    const auto home = homeFolder();
    EXPECT_TRUE(home.is_absolute()) << home;
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(configFolder(), home / ".config/vellory");
}

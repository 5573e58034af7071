#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

using vellory::paths::configFolder;
using vellory::paths::homeFolder;
using vellory::paths::libraryFolder;

namespace {

// Sets or unsets environment variables for one test and puts the previous values back afterwards.
class Environment {
public:
    ~Environment()
    {
        for (const auto& [name, value] : saved_)
            apply(name, value);
    }

    void set(const std::string& name, std::optional<std::string> value)
    {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace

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
        Environment environment;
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
    Environment environment;
    environment.set("HOME", "/home/ada");
    EXPECT_EQ(homeFolder(), "/home/ada");
    environment.set("HOME", std::nullopt);
    const auto home = homeFolder();
    EXPECT_TRUE(home.is_absolute()) << home;
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(configFolder(), home / ".config/vellory");
}

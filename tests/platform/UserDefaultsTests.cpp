/*
 * Exercises a settings store that keeps its values as one JSON object in a file. Tests write
 * through one UserDefaults and check through a second instance on the same path, or through the
 * raw file, so that what they check came from disk and not from memory. Other tests leave the
 * normal path: values of another kind, contents that cannot be parsed, a place that cannot be
 * written, and the notices observers get. Each test works in its own TemporaryFolder.
 */
#include "platform/files/FileError.h"
#include "platform/UserDefaults.h"
#include "support/EnvironmentOverride.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using vellory::FileError;
using vellory::JSONValue;
using vellory::UserDefaults;
using vellory::testing::EnvironmentOverride;
using vellory::testing::modeOf;
using vellory::testing::readFile;
using vellory::testing::writeFile;

namespace fs = std::filesystem;

TEST(UserDefaults, standardFileLivesInThePrivateConfigFolder)
{
    TemporaryFolder home;
    EnvironmentOverride environment;
    // Has to be set before standardPath() is asked, so that the test works in the temporary folder
    // and not in the settings of whoever runs it.
    environment.set("XDG_CONFIG_HOME", home.path().string());
    EXPECT_EQ(UserDefaults::standardPath(), home / "vellory" / "app.vellory.Vellory.json");

    UserDefaults(UserDefaults::standardPath()).set("mcpPort", 8417);
    // Both modes come from set(), which creates the folder and the file: 0700 lets only the owner
    // enter, 0600 lets only the owner read and write.
    EXPECT_EQ(modeOf(home / "vellory"), 0700u);
    EXPECT_EQ(modeOf(home / "vellory" / "app.vellory.Vellory.json"), 0600u);
}

TEST(UserDefaults, valuesSurviveInAPrivateFileInAPrivateFolder)
{
    TemporaryFolder home;
    auto file = home / "config" / "vellory" / "app.vellory.Vellory.json";
    {
        // The writer is gone at the end of this block, so the checks below can only rely on what
        // reached the disk.
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.problem());
        defaults.set("mcpEnabled", false);
        defaults.set("mcpPort", 8417);
        defaults.set("editorFontSize", 17.5);
        // JSON allows a slash to be written plain or escaped; the token has to come back the same
        // either way.
        defaults.set("mcpToken", "tok/en");
        defaults.set("mcpDisabledTools", JSONValue::stringArray({"delete_block"}));
        defaults.set("gone", "soon");
        defaults.remove("gone");
    }
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(home / "config"), 0700u) << "missing parents are private too";

    UserDefaults reread(file);
    EXPECT_FALSE(reread.problem());
    EXPECT_EQ(reread.boolean("mcpEnabled"), false);
    EXPECT_EQ(reread.integer("mcpPort"), 8417);
    EXPECT_EQ(reread.number("editorFontSize"), 17.5);
    EXPECT_EQ(reread.string("mcpToken"), "tok/en");
    EXPECT_EQ(reread.value("mcpDisabledTools"), JSONValue::stringArray({"delete_block"}));
    EXPECT_EQ(reread.value("gone"), std::nullopt);
    // Six keys were set and one removed, which leaves five. A removed key has to vanish from the
    // file, not stay there as null.
    EXPECT_EQ(JSONValue::parse(readFile(file)).objectValue()->size(), 5u);
}

TEST(UserDefaults, typedGettersReadAValueOfAnotherKindAsAbsent)
{
    TemporaryFolder home;
    writeFile(home / "d.json", R"({"text": "8417", "flag": 1, "fraction": 3.5, "whole": 4, "none": null})");
    UserDefaults defaults(home / "d.json");

    // Getters convert no kinds: the string "8417" is not an integer and the number 1 is not true.
    // Among numbers, 3.5 has no integer reading, while the whole 4 can still be read as 4.0.
    EXPECT_EQ(defaults.integer("text"), std::nullopt);
    EXPECT_EQ(defaults.boolean("flag"), std::nullopt);
    EXPECT_EQ(defaults.integer("fraction"), std::nullopt);
    EXPECT_EQ(defaults.number("fraction"), 3.5);
    EXPECT_EQ(defaults.number("whole"), 4.0);
    EXPECT_EQ(defaults.string("flag"), std::nullopt);
    EXPECT_EQ(defaults.string("missing"), std::nullopt);
    // A stored null counts as a value; std::nullopt is kept for keys the object does not hold.
    EXPECT_EQ(defaults.value("none"), JSONValue(nullptr));
}

TEST(UserDefaults, readerFollowsTheWritersChangesOnReload)
{
    TemporaryFolder home;
    auto file = home / "app.vellory.Vellory.json";
    UserDefaults application(file);
    UserDefaults bridge(file);

    application.set("mcpPort", 9000);
    // Each instance answers from what it last loaded, so the bridge does not see the new port
    // until it reloads.
    EXPECT_EQ(bridge.integer("mcpPort"), std::nullopt);
    bridge.reload();
    EXPECT_EQ(bridge.integer("mcpPort"), 9000);

    application.remove("mcpPort");
    // A reload replaces the held values and does not merge into them; otherwise the removed port
    // would still read 9000.
    bridge.reload();
    EXPECT_EQ(bridge.integer("mcpPort"), std::nullopt);
}

TEST(UserDefaults, unreadableFileReadsAsEmptyAndIsMovedAsideOnlyByTheNextChange)
{
    struct Case {
        std::string contents;
        std::string reason;
    };
    // Three ways to be unusable: an object cut off midway, valid JSON that is an array, and bytes
    // that are not UTF-8.
    const Case cases[] = {
        {R"({"mcpPort": 8417,)", ""},
        {"[1, 2]", "it does not hold a JSON object."},
        {"\xff\xfe{}", ""},
    };
    for (const auto& [contents, reason] : cases) {
        SCOPED_TRACE(contents);
        TemporaryFolder home;
        auto file = home / "app.vellory.Vellory.json";
        writeFile(file, contents);

        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.problem());
        // rfind with position 0 tries a match at the start only, so this is a test for the prefix.
        EXPECT_EQ(
            defaults.problem()->rfind("Could not read the settings file " + file.string() + ": ", 0), 0u);
        if (!reason.empty()) {
            EXPECT_EQ(
                *defaults.problem(), "Could not read the settings file " + file.string() + ": " + reason);
        }
        EXPECT_EQ(defaults.integer("mcpPort"), std::nullopt);
        defaults.reload();
        EXPECT_EQ(readFile(file), contents) << "reading never rewrites the file";

        // The first change is where the old contents would be overwritten, so they are kept byte
        // for byte under the .corrupt name, and problem() clears.
        defaults.set("mcpEnabled", true);
        EXPECT_FALSE(defaults.problem());
        EXPECT_EQ(readFile(home / "app.vellory.Vellory.json.corrupt"), contents);
        UserDefaults reread(file);
        EXPECT_FALSE(reread.problem());
        EXPECT_EQ(reread.boolean("mcpEnabled"), true);
    }
}

TEST(UserDefaults, folderInTheWayOfTheFileIsReportedNotLost)
{
    TemporaryFolder home;
    auto file = home / "app.vellory.Vellory.json";
    fs::create_directory(file);
    UserDefaults defaults(file);
    // The reason's wording belongs to the standard library, so it is taken from there and not
    // spelled out.
    EXPECT_EQ(*defaults.problem(),
        "Could not read the settings file " + file.string() + ": "
            + std::make_error_code(std::errc::is_a_directory).message() + ".");
}

TEST(UserDefaults, failedWriteThrowsAndKeepsTheChangeInMemory)
{
    TemporaryFolder home;
    // A regular file stands where the parent folder should be, so the write fails even for a user
    // whom permissions would not stop.
    writeFile(home / "plain", "x");
    UserDefaults defaults(home / "plain" / "app.vellory.Vellory.json");

    EXPECT_THROW(defaults.set("mcpPort", 9000), FileError);
    EXPECT_EQ(defaults.integer("mcpPort"), 9000);
}

TEST(UserDefaults, observersHearEachKeyThatChangedEvenWhenTheWriteFailed)
{
    TemporaryFolder home;
    UserDefaults defaults(home / "app.vellory.Vellory.json");
    std::vector<std::string> heard;
    auto subscription = defaults.subscribe([&](const std::string& key) { heard.push_back(key); });

    // Six calls give three notices: 17, then 18, then the removal. Setting the value already held
    // and removing an absent key are silent.
    defaults.set("editorFontSize", 17);
    defaults.set("editorFontSize", 17);
    defaults.set("editorFontSize", 18);
    defaults.remove("editorFontSize");
    defaults.remove("editorFontSize");
    defaults.remove("neverSet");
    EXPECT_EQ(heard, (std::vector<std::string> {"editorFontSize", "editorFontSize", "editorFontSize"}));

    writeFile(home / "plain", "x");
    UserDefaults unwritable(home / "plain" / "app.vellory.Vellory.json");
    std::vector<std::string> heardUnwritable;
    auto other = unwritable.subscribe([&](const std::string& key) { heardUnwritable.push_back(key); });
    EXPECT_THROW(unwritable.set("highlightNames", false), FileError);
    EXPECT_EQ(heardUnwritable, std::vector<std::string> {"highlightNames"});
}

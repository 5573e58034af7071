/*
 * Checks how stored editor preferences turn into font sizes, text widths, typefaces and an author
 * name. The cases write raw values, many of them out of range or of the wrong type, into a
 * UserDefaults backed by a temporary file, then call the settings functions and compare results.
 * The stored value is never trusted as it stands: a size is first brought to one in effect, from
 * 11 to 36 with 16 as the default, and steps, widths and fonts are worked out from that.
 */
#include "core/EditorFont.h"
#include "core/EditorSettings.h"
#include "core/EditorWidth.h"
#include "support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <cmath>
#include <limits>

using namespace apptest;

namespace {

// Preferences in a folder of their own, with "editorFontSize" as a case asks.
struct SizedDefaults {
    // Declared before defaults, whose initializer needs the folder's path; being destroyed in
    // reverse order, the defaults also go before their folder does.
    TemporaryFolder folder;
    UserDefaults defaults {folder / "defaults.json"};

    explicit SizedDefaults(std::optional<JSONValue> size)
    {
        // Without a size the key stays unset, which is the case of a user who never chose one.
        if (size)
            defaults.set(EditorSettings::fontSizeKey, *size);
    }
};

} // namespace

TEST(EditorTypography, sizeStepsStartFromTheSizeInEffectAndStayWithinLimits)
{
    struct Case {
        std::optional<JSONValue> stored;
        int step;
        double result;
    };
    // The limits apply before the step as well as after it: a stored 5 counts as 11, so +1 gives
    // 12, not 6 raised to 11. Zero, text and infinity count as unset and start from 16. A step of
    // 0 is a reset, which takes 30 back to 16 instead of leaving it.
    const Case cases[] = {
        {std::nullopt, +1, 17},
        {std::nullopt, -1, 15},
        {JSONValue(40), +1, 36},
        {JSONValue(36), +1, 36},
        {JSONValue(5), -1, 11},
        {JSONValue(5), +1, 12},
        {JSONValue(0), +1, 17},
        {JSONValue(17.5), +1, 18.5},
        {JSONValue(30), 0, 16},
        {JSONValue("big"), +1, 17},
        {JSONValue(std::numeric_limits<double>::infinity()), +1, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            (c.stored ? c.stored->compactText() : std::string("unset")) + " " + std::to_string(c.step));
        SizedDefaults sized(c.stored);
        Preferences preferences(sized.defaults, nullptr);
        EditorSettings::changeEditorFontSize(preferences, c.step);
        EXPECT_EQ(sized.defaults.number(EditorSettings::fontSizeKey), c.result);
    }
}

TEST(EditorTypography, textWidthGrowsWithSizesAbove20)
{
    struct Case {
        std::optional<JSONValue> stored;
        double narrow;
        double medium;
        double wide;
    };
    // Up to size 20 the widths stay at their base; above it they grow by size / 20. Size 24 gives
    // a factor of 1.2, so 540 becomes 648, and 50 is held to 36, a factor of 1.8, so 540 becomes
    // 972.
    const Case cases[] = {
        {std::nullopt, 540, 680, 860},
        {JSONValue(11), 540, 680, 860},
        {JSONValue(16), 540, 680, 860},
        {JSONValue(20), 540, 680, 860},
        {JSONValue(24), 648, 816, 1032},
        {JSONValue(36), 972, 1224, 1548},
        {JSONValue(50), 972, 1224, 1548},
        {JSONValue("wide"), 540, 680, 860},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->compactText() : "unset");
        SizedDefaults sized(c.stored);
        EXPECT_DOUBLE_EQ(maxWidth(EditorWidth::narrow, sized.defaults), c.narrow);
        EXPECT_DOUBLE_EQ(maxWidth(EditorWidth::medium, sized.defaults), c.medium);
        EXPECT_DOUBLE_EQ(maxWidth(EditorWidth::wide, sized.defaults), c.wide);
        // Full width has no limit, so infinity is expected whatever the size.
        EXPECT_EQ(maxWidth(EditorWidth::full, sized.defaults), std::numeric_limits<double>::infinity());
    }
}

TEST(EditorTypography, storedChoicesReadLeniently)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder / "defaults.json");
    EXPECT_EQ(storedEditorFont(defaults), EditorFont::newYork);
    EXPECT_EQ(storedEditorWidth(defaults), EditorWidth::medium);
    EXPECT_TRUE(EditorSettings::highlightNames(defaults));
    EXPECT_EQ(EditorSettings::commentAuthorName(defaults), "You");
    EXPECT_EQ(EditorSettings::storedAuthorName(defaults), "");

    // Names are matched exactly: "Wide" with a capital is unknown and gives the default medium,
    // not wide. An author name of nothing but whitespace counts as none, so comments are signed
    // "You".
    defaults.set(EditorSettings::fontKey, "comicSans");
    defaults.set(EditorSettings::textWidthKey, "Wide");
    defaults.set(EditorSettings::authorNameKey, "  \n ");
    EXPECT_EQ(storedEditorFont(defaults), EditorFont::newYork);
    EXPECT_EQ(storedEditorWidth(defaults), EditorWidth::medium);
    EXPECT_EQ(EditorSettings::commentAuthorName(defaults), "You");
    EXPECT_EQ(EditorSettings::storedAuthorName(defaults), "");

    defaults.set(EditorSettings::fontKey, "mono");
    defaults.set(EditorSettings::textWidthKey, "full");
    defaults.set(EditorSettings::authorNameKey, "\tAda Quill \n");
    EXPECT_EQ(storedEditorFont(defaults), EditorFont::mono);
    EXPECT_EQ(storedEditorWidth(defaults), EditorWidth::full);
    EXPECT_EQ(EditorSettings::commentAuthorName(defaults), "Ada Quill");
    EXPECT_EQ(EditorSettings::storedAuthorName(defaults), "Ada Quill");
}

TEST(EditorTypography, theSystemTypefacesAreAlwaysOfferedAndMissingFamiliesAreNot)
{
    const auto offered = availableEditorFonts();
    const auto has
        = [&](EditorFont font) { return std::find(offered.begin(), offered.end(), font) != offered.end(); };
    EXPECT_TRUE(has(EditorFont::newYork));
    EXPECT_TRUE(has(EditorFont::sanFrancisco));
    EXPECT_TRUE(has(EditorFont::mono));
    // The tests' own fonts (tests/fonts: the faces scripts/setup installs and Geist) hold none of
    // the named families, whatever the machine has installed.
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(displayName(EditorFont::newYork), QStringLiteral("System Serif"));
    EXPECT_EQ(displayName(EditorFont::charter), QStringLiteral("Charter"));

    // A stored family that is not installed still draws: the reading view's font falls back to the
    // system serif.
    EXPECT_EQ(QFontInfo(platformFont(EditorFont::charter, 16)).family(),
        QFontInfo(platformFont(EditorFont::newYork, 16)).family());
    // QFontInfo describes the font Qt really resolved, not the one asked for, so a proportional
    // substitute would fail here.
    EXPECT_TRUE(QFontInfo(screenFont(EditorFont::mono, 16)).fixedPitch());
}

TEST(EditorTypography, editorFontsScaleTheirBaseSizeWithTheEditorSize)
{
    // Pixels are 18 times the size in effect over 16, rounded: 30 gives 33.75 and so 34, 40 is
    // held to 36 and gives 40.5 and so 41, 5 is raised to 11 and gives 12.375 and so 12. NaN
    // counts as unset.
    const std::pair<std::optional<JSONValue>, int> cases[] = {
        {std::nullopt, 18},
        {JSONValue(30), 34},
        {JSONValue(40), 41},
        {JSONValue(5), 12},
        {JSONValue(std::numeric_limits<double>::quiet_NaN()), 18},
    };
    for (const auto& [stored, pixels] : cases) {
        SCOPED_TRACE(stored ? stored->compactText() : "unset");
        SizedDefaults sized(stored);
        EXPECT_EQ(QFontInfo(editorTextFont(18, sized.defaults)).pixelSize(), pixels);
        EXPECT_EQ(QFontInfo(editorDisplayFont(18, sized.defaults)).pixelSize(), pixels);
    }
}

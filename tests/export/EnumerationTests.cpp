/*
 * Checks the enumerations behind the export options: their raw values and titles, which formats
 * are paged or styled, the areas of sheets, and the page size chosen from the locale. One template
 * runs the same round trip over the cases of each enumeration, and the separate tests pin single
 * spellings and numbers.
 */
#include "export/ExportFormat.h"
#include "export/PageSize.h"
#include "export/sheets/BindingStyle.h"
#include "export/sheets/DuplexMode.h"
#include "export/sheets/LastSignature.h"
#include "export/sheets/PrintAs.h"
#include "export/sheets/SheetSize.h"
#include "support/EnvironmentOverride.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace vellory;

namespace {

// Every case reads back from its own raw value and has a title; lookups are exact.
template<class Enum> void expectRawValuesRoundTrip()
{
    for (Enum value : allCases<Enum>()) {
        EXPECT_EQ(fromRawValue<Enum>(rawValue(value)), value) << rawValue(value);
        EXPECT_FALSE(title(value).empty());
        std::string upper(rawValue(value));
        // Raising the first letter makes a near miss, such as "PlainText" for "plainText", which
        // must not be found. This relies on raw values starting with a lower-case letter;
        // otherwise the changed string would equal the real one.
        upper[0] = static_cast<char>(std::toupper(upper[0]));
        EXPECT_FALSE(fromRawValue<Enum>(upper).has_value()) << upper;
    }
    EXPECT_FALSE(fromRawValue<Enum>("").has_value());
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) { environment.set(name, value); }
    vellory::testing::EnvironmentOverride environment;
};

} // namespace

TEST(ExportEnumerations, rawValuesReadBackAndNothingElseDoes)
{
    expectRawValuesRoundTrip<ExportFormat>();
    expectRawValuesRoundTrip<PageSize>();
    expectRawValuesRoundTrip<PrintAs>();
    expectRawValuesRoundTrip<SheetSize>();
    expectRawValuesRoundTrip<BindingStyle>();
    expectRawValuesRoundTrip<LastSignature>();
    expectRawValuesRoundTrip<DuplexMode>();
}

TEST(ExportEnumerations, plainTextIsWrittenInCamelCase)
{
    // This raw value is in camel case while others, such as "printer_long_edge", use underscores,
    // so both spellings are pinned here.
    EXPECT_EQ(fromRawValue<ExportFormat>("plainText"), ExportFormat::plainText);
    EXPECT_FALSE(fromRawValue<ExportFormat>("plain_text").has_value());
    EXPECT_EQ(fromRawValue<DuplexMode>("printer_long_edge"), DuplexMode::printerLongEdge);
}

TEST(ExportEnumerations, onlyDocxAndPdfArePagedAndOnlyMarkdownAndTextUnstyled)
{
    for (ExportFormat format : allCases<ExportFormat>()) {
        EXPECT_EQ(isPaged(format), format == ExportFormat::docx || format == ExportFormat::pdf);
        EXPECT_EQ(isStyled(format), format != ExportFormat::markdown && format != ExportFormat::plainText);
    }
}

TEST(SheetSize, areasOrderLetterA4TabloidA3)
{
    // 210 × 297 mm gives 62370 and 297 × 420 mm gives 124740. The inch sizes have fractions, 215.9
    // × 279.4 mm being 60322.46, and so are compared with a tolerance.
    EXPECT_DOUBLE_EQ(areaMM2(SheetSize::a4), 62370);
    EXPECT_DOUBLE_EQ(areaMM2(SheetSize::a3), 124740);
    EXPECT_NEAR(areaMM2(SheetSize::letter), 60322.46, 1e-6);
    EXPECT_NEAR(areaMM2(SheetSize::tabloid), 120644.92, 1e-6);
    EXPECT_LT(areaMM2(SheetSize::letter), areaMM2(SheetSize::a4));
    EXPECT_LT(areaMM2(SheetSize::tabloid), areaMM2(SheetSize::a3));
}

TEST(PageSize, localeDefaultFollowsTheMeasurementSystem)
{
    {
        ScopedEnv all("LC_ALL", "en_US.UTF-8");
        // The empty name makes newlocale read the environment, where LC_ALL outranks the other
        // locale variables. A null result therefore means that the locale set above is not
        // installed, and the check is left out with a note.
        locale_t us = newlocale(LC_MEASUREMENT_MASK, "", nullptr);
        if (us == nullptr) {
            std::printf("note: the en_US.UTF-8 locale is not installed (scripts/setup generates it)\n");
        } else {
            freelocale(us);
            EXPECT_EQ(localePageSizeDefault(), PageSize::letter);
        }
    }
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(localePageSizeDefault(), PageSize::a4);
}

/*
 * Checks the texts that describe a section layout and the choice of the layout that applies to a
 * section. That choice goes from the section's own layout to the page setup's default for its
 * kind, and then to the standard.
 */
#include "model/records/SectionLayouts.h"

#include <gtest/gtest.h>

using namespace vellory;

TEST(SectionLayout, summaryNamesTheKindThenOnlyWhatDiffersFromTheStandard)
{
    // Flowing text hides the other fields even when they differ, as the second case shows. For
    // picture layouts the departures follow the kind in a fixed order: fit, crop, text position,
    // alignment.
    const std::vector<std::pair<SectionLayout, std::string>> cases {
        {SectionLayout::standard, "Flowing text"},
        {{LayoutKind::flow, PictureFit::margins, PictureCrop::fit, TextPosition::top,
             LayoutTextAlignment::left},
            "Flowing text"},
        {{LayoutKind::pictureLeftTextRight}, "Picture left, text right"},
        {{LayoutKind::textLeftPictureRight, PictureFit::margins, PictureCrop::fit, TextPosition::top,
             LayoutTextAlignment::left},
            "Text left, picture right, picture inside the margins, picture show whole, text at top, flush "
            "left"},
        {{LayoutKind::pictureLeftTextRight, PictureFit::bleed, PictureCrop::fill, TextPosition::third},
            "Picture left, text right, text at a third down"},
        {{LayoutKind::pictureLeftTextRight, PictureFit::bleed, PictureCrop::fill, TextPosition::bottom},
            "Picture left, text right, text at bottom"},
    };
    for (const auto& [layout, text] : cases)
        EXPECT_EQ(summary(layout), text);
}

TEST(SectionLayout, titlesAreTheMenuTexts)
{
    EXPECT_EQ(title(PictureFit::bleed), "Full page");
    EXPECT_EQ(title(PictureCrop::fill), "Crop to fill");
    EXPECT_EQ(title(LayoutTextAlignment::center), "Centred");
    EXPECT_FALSE(isPicture(LayoutKind::flow));
    EXPECT_TRUE(isPicture(LayoutKind::textLeftPictureRight));
}

TEST(SectionLayout, ownLayoutWinsThenThePageSetupsDefaultForTheKindThenTheStandard)
{
    const SectionLayout picture {LayoutKind::textLeftPictureRight, PictureFit::margins};
    Section spread;
    spread.kind = SectionKind::spread;

    Project project;
    EXPECT_EQ(effectiveLayout(spread, project), SectionLayout::standard);

    // A page setup without an entry for the kind behaves like no page setup at all.
    project.page = PageSetup {};
    EXPECT_EQ(effectiveLayout(spread, project), SectionLayout::standard);
    project.page->layouts[SectionKind::spread] = picture;
    EXPECT_EQ(effectiveLayout(spread, project), picture);

    // Having a layout decides, not differing from the standard: an explicit standard layout still
    // overrides the picture default.
    spread.layout = SectionLayout::standard;
    EXPECT_EQ(effectiveLayout(spread, project), SectionLayout::standard);

    // Defaults are looked up by the section's own kind, so the one stored for spreads does not
    // apply to a chapter.
    Section chapter;
    chapter.kind = SectionKind::chapter;
    chapter.children.push_back(spread);
    EXPECT_EQ(effectiveLayout(chapter, project), SectionLayout::standard) << "children are not consulted";
}

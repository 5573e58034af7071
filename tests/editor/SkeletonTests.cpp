/*
 * Checks the placeholder shown while a section loads by grabbing it as an image and looking for
 * pixels in the bar colour at computed positions. The fixture turns reduced motion on before a
 * skeleton is built, which keeps the bars at full opacity and their colour constant; the last test
 * switches it off to watch the pulse. Settings are written before the skeleton is created, and it
 * settles before the grab. The pulse curve is tested separately as a plain function of elapsed
 * time.
 */
#include "core/EditorSettings.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/page/SectionSkeleton.h"
#include "widgets/Palette.h"
#include "widgets/ReduceMotion.h"

using namespace editortest;

namespace {

class SkeletonTest : public PageTest {
protected:
    SkeletonTest()
    {
        ReduceMotion::instance().setOverride(true);
        open(nightFerry());
    }
    // The override lives in a shared instance that outlives the test, so it has to be cleared or
    // later tests would inherit it.
    ~SkeletonTest() override { ReduceMotion::instance().setOverride(std::nullopt); }

    SectionSkeleton& showSkeleton(std::optional<Section> section, int width = 900)
    {
        skeleton = std::make_unique<SectionSkeleton>(std::move(section), model->defaults());
        skeleton->resize(width, 900);
        skeleton->show();
        settle();
        return *skeleton;
    }

    // The runs of bar-coloured pixels down a column of the image: where each starts and how high.
    std::vector<std::pair<int, int>> barsDown(const QImage& image, int x, int fromY) const
    {
        std::vector<std::pair<int, int>> runs;
        for (int y = fromY; y < image.height(); ++y) {
            const bool bar = pixelsOf(image, QRect(x, y, 1, 1), barColor) == 1;
            // A new run starts when the last one doesn't end right at this row. With a run from 60
            // that is 3 high, row 63 continues it and row 80 opens another. It starts at height 0
            // because the next step counts the row itself.
            if (bar && (runs.empty() || runs.back().first + runs.back().second != y))
                runs.emplace_back(y, 0);
            if (bar)
                ++runs.back().second;
        }
        return runs;
    }

    std::optional<Section> lastCrossing() const { return findSection(*project(), "sec_aaaaaaaa"); }

    static QColor blend()
    {
        const auto paper = Palette::paper();
        const auto ink = Palette::ink();
        // Seven percent ink over paper, rounded per channel: paper 255 and ink 0 would give
        // 237.15, so 237. It has to agree with the colour the skeleton paints, or no bar is found.
        const auto mix = [](int a, int b) { return static_cast<int>(std::lround(a * 0.93 + b * 0.07)); };
        return QColor(
            mix(paper.red(), ink.red()), mix(paper.green(), ink.green()), mix(paper.blue(), ink.blue()));
    }

    const QColor barColor = blend();
    std::unique_ptr<SectionSkeleton> skeleton;
};

TEST(SectionSkeletonPulse, dimsFromAQuarterSecondAndBackEasedEachWay)
{
    struct Case {
        qint64 elapsed;
        qreal opacity;
    };
    // Full opacity holds for 250 ms, then 800 ms down to 0.55 and 800 ms back. Halfway, at 400 ms,
    // it is the mean, (1 + 0.55) / 2 = 0.775, and 2400 ms is the bottom of the second round.
    for (const auto& c :
        {Case {0, 1}, Case {249, 1}, Case {250, 1}, Case {250 + 400, 0.775}, Case {250 + 800, 0.55},
            Case {250 + 1200, 0.775}, Case {250 + 1600, 1}, Case {250 + 2400, 0.55}}) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_NEAR(SectionSkeleton::pulseOpacity(c.elapsed), c.opacity, 1e-9);
    }
    EXPECT_LT(SectionSkeleton::pulseOpacity(250 + 100), 1);
    EXPECT_GT(SectionSkeleton::pulseOpacity(250 + 100), 0.775) << "eased in";
}

TEST_F(SkeletonTest, barsTitleAndLabel)
{
    auto& shown = showSkeleton(lastCrossing());
    EXPECT_EQ(shown.accessibleName(), QStringLiteral("Loading The Last Crossing"));
    const auto image = shown.grab().toImage();

    // The control row: bars of 56, 48 and 84, 18 apart, 9 high, from 60.
    const int controlY = 32 + 3;
    // Counting starts 5 pixels inside each end, so the shape of the ends doesn't matter: the first
    // bar must fill 46 * 9 pixels. The empty rows just above and below pin its height and
    // position.
    for (const auto& [from, to] : {std::pair {60, 116}, std::pair {134, 182}, std::pair {200, 284}}) {
        EXPECT_EQ(
            pixelsOf(image, QRect(from + 5, controlY, to - from - 10, 9), barColor), (to - from - 10) * 9);
        EXPECT_EQ(pixelsOf(image, QRect(from + 5, controlY - 1, to - from - 10, 1), barColor), 0);
        EXPECT_EQ(pixelsOf(image, QRect(from + 5, controlY + 9, to - from - 10, 1), barColor), 0);
    }
    EXPECT_EQ(pixelsOf(image, QRect(120, controlY, 10, 9), barColor), 0);

    // Down the paragraph area: the wide bar, then six paragraphs of four lines.
    const auto bars = barsDown(image, 300, 60);
    // One wide bar plus 6 * 4 lines. The column at 300 crosses even the short last lines, and
    // starting at row 60 leaves out the control row.
    ASSERT_EQ(bars.size(), 25u);
    EXPECT_EQ(bars[0].second, 11);
    EXPECT_EQ(bars[1].first - (bars[0].first + 11), 8 + 26);
    for (std::size_t paragraph = 0; paragraph < 6; ++paragraph) {
        for (std::size_t line = 0; line < 4; ++line) {
            const auto& bar = bars[1 + paragraph * 4 + line];
            EXPECT_EQ(bar.second, 10);
            // Lines are 21 apart, so a paragraph is 3 * 21 + 10 = 73 high, with 26 to the next.
            // The third line of the second paragraph starts 99 + 42 = 141 below the first line.
            EXPECT_EQ(bar.first,
                bars[1].first + static_cast<int>(paragraph) * (73 + 26) + static_cast<int>(line) * 21);
        }
    }
    // The first lines run the medium width, 680; a last line its fraction (0.62 of it).
    const int firstLine = bars[1].first + 5;
    EXPECT_EQ(pixelsOf(image, QRect(60 + 680 - 6, firstLine, 1, 1), barColor), 1);
    EXPECT_EQ(pixelsOf(image, QRect(60 + 680 + 2, firstLine, 1, 1), barColor), 0);
    // bars[4] is the fourth line of the first paragraph, and 680 * 0.62 = 421.6 is cut to 421.
    // Probing 6 inside and 2 outside the edge allows for its shape.
    EXPECT_EQ(pixelsOf(image, QRect(60 + 421 - 6, bars[4].first + 5, 1, 1), barColor), 1);
    EXPECT_EQ(pixelsOf(image, QRect(60 + 421 + 2, bars[4].first + 5, 1, 1), barColor), 0);
}

TEST_F(SkeletonTest, widthsFollowTheSettingAndTheWindow)
{
    struct Case {
        const char* width;
        int window;
        int reach;
    };
    // The reach is the right edge of a line: the window less a margin of 40, or 60 plus the text
    // width if that is smaller. Medium in a window of 300 stops at 260, since 680 doesn't fit.
    for (const auto& c :
        {Case {"full", 900, 900 - 40}, Case {"narrow", 900, 60 + 540}, Case {"medium", 300, 300 - 40}}) {
        SCOPED_TRACE(c.width);
        model->preferences().set(EditorSettings::textWidthKey, std::string(c.width));
        const auto image = showSkeleton(lastCrossing(), c.window).grab().toImage();
        const auto bars = barsDown(image, 100, 60);
        ASSERT_GE(bars.size(), 2u);
        const int y = bars[1].first + 5;
        EXPECT_EQ(pixelsOf(image, QRect(c.reach - 6, y, 1, 1), barColor), 1);
        EXPECT_EQ(pixelsOf(image, QRect(c.reach + 2, y, 1, 1), barColor), 0);
        // The wide bar shrinks to what is offered.
        EXPECT_EQ(
            pixelsOf(image, QRect(std::min(60 + 420, c.reach) + 2, bars[0].first + 5, 1, 1), barColor), 0);
    }
}

TEST_F(SkeletonTest, labelsWithoutASectionAndForAnUntitledOne)
{
    EXPECT_EQ(showSkeleton(std::nullopt).accessibleName(), QStringLiteral("Loading section"));
    EXPECT_EQ(showSkeleton(Section {.id = "sec_x", .kind = SectionKind::chapter}).accessibleName(),
        QStringLiteral("Loading Untitled chapter"));
}

TEST_F(SkeletonTest, itPulsesOnlyWithMotion)
{
    auto& shown = showSkeleton(lastCrossing());
    EXPECT_FALSE(shown.isPulsing());
    // Longer than the 250 ms before dimming starts, so a pulse that ran in spite of the setting
    // would show.
    QTest::qWait(400);
    EXPECT_EQ(shown.opacity(), 1);

    // The skeleton on screen follows the setting at once. After 600 ms it is 350 ms into the
    // dimming, and turning motion off again must restore full opacity instead of freezing it
    // halfway.
    ReduceMotion::instance().setOverride(false);
    EXPECT_TRUE(shown.isPulsing());
    QTest::qWait(600);
    EXPECT_LT(shown.opacity(), 1);
    ReduceMotion::instance().setOverride(true);
    EXPECT_FALSE(shown.isPulsing());
    EXPECT_EQ(shown.opacity(), 1);
    shown.hide();
    ReduceMotion::instance().setOverride(false);
    EXPECT_FALSE(shown.isPulsing()) << "not while hidden";
}

} // namespace

/*
 * Measures the section header as it is laid out in a shown window: which line each control falls
 * on as the width shrinks, and whether a menu button added later keeps the captions' gap and
 * baseline. The fixture opens a project of one chapter, builds a controller for it and puts the
 * header into a window of its own. Each test resizes that window and calls settle() before it
 * reads any geometry, since positions are stale until the layout has run. All positions are in the
 * header's coordinates, taken by placed(), on which lines() and baseline() build.
 */
#include "editor/header/MenuLabel.h"
#include "editor/header/SectionHeader.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "store/SectionOperations.h"
#include "support/InkMark.h"
#include "widgets/CapsLabel.h"
#include "widgets/CapsMenuButton.h"
#include "widgets/SegmentedTabs.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace editortest;

namespace {

constexpr const char* rowProjectID = "prj_hdrrwabc";
constexpr const char* rowChapterID = "sec_hdrchapt";

// The header of a chapter as the sample has it (25 words, two comments to review, one resolved),
// in an active window as wide as the detail pane of the window size named.
class ControlRowTest : public EditorTest {
protected:
    ControlRowTest()
    {
        auto chapter = makeChapter(rowChapterID, "The Last Crossing",
            {makeBlock("blk_hdraaaaa",
                "The ferry left Saltmere at nine, as it had every night since Mara took the wheel. She "
                "counted the passengers twice. Eleven tickets, twelve coats.")});
        // A reference into `chapter`, so the comments must be added before the chapter is handed
        // to makeProject().
        auto& comments = chapter.blocks[0].comments;
        comments.push_back(Comment {.id = "cmt_hdraaaaa", .text = "Why?"});
        comments.push_back(Comment {.id = "cmt_hdrbbbbb", .text = "Hm"});
        comments.push_back(Comment {.id = "cmt_hdrccccc", .text = "Done", .resolved = true});
        open(makeProject(rowProjectID, {chapter}));
        controller = std::make_unique<BlockEditorController>(rowChapterID, *model);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // Without margins the header is exactly as wide as the window, so the widths in the tests
        // are the header's own.
        layout->setContentsMargins(0, 0, 0, 0);
        header = new SectionHeader(*model, *controller, rowChapterID);
        layout->addWidget(header);
        // The stretch takes the spare height, so the header is not pulled taller than it needs.
        layout->addStretch();
        window->resize(628, 400);
        window->show();
        window->activateWindow();
        // An EXPECT because gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
    }
    ~ControlRowTest() override
    {
        // The window owns the header, which was given the controller, so it has to go first.
        window.reset();
        controller.reset();
    }

    QRect placed(const QWidget* control) const { return {control->mapTo(header, QPoint()), control->size()}; }
    // The flowing controls and the switch, each with the line it is on (from 0): controls whose
    // boxes share a pixel row are on one line.
    std::vector<int> lines(const std::vector<QWidget*>& controls) const
    {
        // One box for each line found, that of the first control on it. Later controls are
        // compared with that box only: one over pixel rows 0 to 19 and one over 5 to 14 are on one
        // line, while one starting at 20 opens the next.
        std::vector<QRect> rows;
        std::vector<int> onLine;
        for (auto* control : controls) {
            const auto rect = placed(control);
            auto found = std::find_if(rows.begin(), rows.end(),
                [&](const QRect& row) { return row.top() <= rect.bottom() && rect.top() <= row.bottom(); });
            // insert() may move the vector's storage, so the iterator is taken from its result.
            if (found == rows.end())
                found = rows.insert(rows.end(), rect);
            onLine.push_back(static_cast<int>(found - rows.begin()));
        }
        return onLine;
    }
    // The lowest row with ink of the widget's text: its baseline for capitals.
    int baseline(QWidget* widget) const
    {
        const QImage image = header->grab().toImage();
        // A pixel counts as ink when its grey value is below 160, which leaves out the light
        // background. Without any ink the result is -1.
        const auto mark = vellory::testing::markIn(
            image, placed(widget), [&](QPoint at) { return qGray(image.pixel(at)) < 160; });
        return mark.box.isEmpty() ? -1 : mark.box.bottom();
    }

    std::unique_ptr<BlockEditorController> controller;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its layout, so it is valid only until `window` is reset.
    SectionHeader* header = nullptr;
};

TEST_F(ControlRowTest, TheResolvedSwitchGoesOnALineWhereItFitsAndNeverTakesOneAlone)
{
    // The first two cases differ in the target alone: at 628 the target is what makes a second
    // line necessary. The later ones keep it and shrink the width.
    const struct {
        const char* name;
        int width;
        std::optional<std::int64_t> target;
        int lines;
    } cases[] = {
        {"1200 x 760: one line, the switch beside the tabs", 628, std::nullopt, 1},
        {"1200 x 760 with a target: two lines", 628, 1500, 2},
        {"1000 x 600 with a target: the switch fits on the second line", 428, 1500, 2},
        {"narrower: three lines", 380, 1500, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        act([&] { store().sections().setWordTarget(rowChapterID, c.target); });
        window->resize(c.width, 400);
        settle();
        auto* button = header->resolvedButton();
        // The switch must stay last, because its line is read from onLine.back() below. The order
        // of the rest is that in which they flow, so lines are numbered from the top.
        const std::vector<QWidget*> controls {header->kindMenu(), header->statusMenu()->parentWidget(),
            header->wordItem(), header->reviewLabel(), button};
        const auto onLine = lines(controls);
        EXPECT_EQ(*std::max_element(onLine.begin(), onLine.end()) + 1, c.lines);
        // The count includes the switch itself, so it takes more than 1 to have company: {0, 0, 0,
        // 1, 1} gives 2, while {0, 0, 0, 0, 1} would be a switch alone.
        EXPECT_GT(std::count(onLine.begin(), onLine.end(), onLine.back()), 1)
            << "the switch shares its line with a caption";
        const auto tabs = placed(header->modeTabs());
        for (auto* control : controls) {
            EXPECT_FALSE(placed(control).intersects(tabs)) << control->metaObject()->className();
            // QRect::right() is the last column inside the box, one less than left plus width,
            // hence the + 1.
            EXPECT_LE(placed(control).right() + 1, c.width - SectionHeader::rightInset);
        }
    }
}

TEST_F(ControlRowTest, AMenuButtonSitsInTheFlowWithTheCaptionsGapAndBaseline)
{
    // Room for every control on one line.
    window->resize(900, 400);
    settle();
    // Taken before the button is added, to show afterwards that its taller box does not push the
    // captions down.
    const int captionsTop = placed(header->kindMenu()).top();
    auto* menu = new QToolButton;
    menu->setText(QStringLiteral("ASSISTANT"));
    makeCapsMenuButton(*menu, *new QMenu(menu));
    header->setAssistantMenu(menu);
    settle();
    ASSERT_TRUE(menu->isVisible());
    // A precondition of the test: with boxes of equal height, the baselines could agree without
    // the header doing anything for it.
    ASSERT_GT(menu->height(), header->kindMenu()->height()) << "a box taller than the captions";
    ASSERT_EQ(lines({header->kindMenu(), header->reviewLabel(), menu}), std::vector<int>({0, 0, 0}));

    EXPECT_EQ(placed(header->kindMenu()).top(), captionsTop) << "the captions stay where they were";
    EXPECT_EQ(baseline(menu), baseline(header->kindMenu()));
    // Its text, centred in its box, keeps the captions' gap after the caption before it.
    const auto textWidth = QFontMetricsF(menu->font()).horizontalAdvance(menu->text());
    // The box is wider than its text, so the gap is measured from the text: a box at 190 that is
    // 100 wide with 80 of text has its text start at 200.
    const auto textLeft = placed(menu).left() + (menu->width() - textWidth) / 2;
    const auto before = placed(header->reviewLabel());
    // The gap is 18 pixels, with one allowed for rounding: after a caption whose last column is
    // 181 the text should start at 200.
    EXPECT_LE(std::abs(textLeft - (before.right() + 1) - 18), 1.0);
    header->setAssistantMenu(nullptr);
}

} // namespace

// The picture view: how a picture is fitted into the column, what shows while it loads and when it
// cannot be loaded, and which answers of the cache it takes.

#include "editor/kit/PictureFiles.h"
#include "editor/pictures/PictureCache.h"
#include "editor/pictures/PictureFit.h"
#include "editor/pictures/PictureView.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace editortest {
namespace {

using vellory::app::fitPicture;
using vellory::app::PictureCache;
using vellory::app::PictureFit;
using vellory::app::PictureView;

TEST(PictureFitTest, fitsTheWidthNeverEnlargesAndKeepsTheBoxWithinTheHeight)
{
    // Each row gives a picture's own size, the column width and the expected box with the
    // picture's place inside it; the height limit is 360. For 400 by 1200 the width already fits,
    // so the box stays 400 wide and is cut to 360 high. The picture shrinks to 120 by 360 and is
    // centred: (400 - 120) / 2 = 140 from the left.
    const struct {
        QSize own;
        int width;
        PictureFit fit;
    } cases[] = {
        {{2000, 1000}, 600, {{600, 300}, {0, 0, 600, 300}}},
        {{100, 50}, 600, {{100, 50}, {0, 0, 100, 50}}},
        // Too tall once fitted to the width: the box stops at 360, the picture shows whole inside it.
        {{400, 1200}, 600, {{400, 360}, {140, 0, 120, 360}}},
        {{3000, 3000}, 600, {{600, 360}, {120, 0, 360, 360}}},
        {{600, 360}, 600, {{600, 360}, {0, 0, 600, 360}}},
        {{5000, 1}, 600, {{600, 1}, {0, 0, 600, 1}}},
        {{0, 10}, 600, {}},
        {{10, 10}, 0, {}},
    };
    // 5000 by 1 would come to a height of 0.12 at width 600 and is kept at 1, so a very flat
    // picture does not vanish. A zero in the picture's size or in the column gives an empty fit.
    for (const auto& c : cases)
        EXPECT_EQ(fitPicture(c.own, c.width, 360), c.fit) << c.own.width() << "x" << c.own.height();
}

class PictureViewTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the view is already there to be resized.
    PictureViewTest() { view->resize(600, PictureView::loadingHeight); }

    // Answers reach the view through the event loop, so waiting has to process events and not just
    // sleep. The condition is asked once more at the end, which makes a timeout after ten seconds
    // return false.
    bool waitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // Ends on either outcome, so a picture that fails to load does not use up the whole wait. The
    // caller has to check which of the two it got.
    bool loaded() { return waitUntil([&] { return view->hasPicture() || view->isMissing(); }); }

    TemporaryFolder folder;
    PictureCache cache;
    // Declared after the cache it refers to, and so destroyed before it.
    std::unique_ptr<PictureView> view = std::make_unique<PictureView>(360, nullptr, cache);
};

TEST_F(PictureViewTest, anEmptyBandWhileLoadingThenThePictureFittedToTheColumn)
{
    const struct {
        QSize own;
        QSize box;
    } cases[] = {{{2000, 1000}, {600, 300}}, {{100, 50}, {100, 50}}, {{400, 1200}, {400, 360}}};
    int number = 0;
    for (const auto& c : cases) {
        // A fresh view for each case, because a view that already shows a picture keeps it while
        // the next one loads. The rising number gives each case a file of its own in the shared
        // cache.
        view = std::make_unique<PictureView>(360, nullptr, cache);
        view->resize(600, PictureView::loadingHeight);
        view->setFile(writeAsset(folder.path(), ++number, "png", pictureBytes(c.own)));
        // The call returns before the file is read: the band holds the place.
        EXPECT_FALSE(view->hasPicture());
        EXPECT_FALSE(view->isMissing());
        EXPECT_EQ(view->heightForWidth(600), 80);

        ASSERT_TRUE(loaded());
        ASSERT_TRUE(view->hasPicture());
        // The picture's own size is reported even when it is shown smaller: 2000 by 1000 stays
        // that, while its box is 600 by 300.
        EXPECT_EQ(view->pictureSize(), c.own);
        EXPECT_EQ(view->fitAt(600).box, c.box);
        EXPECT_EQ(view->heightForWidth(600), c.box.height());
        EXPECT_EQ(view->accessibleName(), "Picture");
    }
}

TEST_F(PictureViewTest, aFileThatCannotBeShownIsMissing)
{
    auto truncatedJPEG = pictureBytes({800, 600}, "JPG");
    // Half the bytes are gone but the start of the file is still a JPEG's. Such a picture has to
    // count as missing and not be shown in part.
    truncatedJPEG.resize(truncatedJPEG.size() / 2);
    // Written first and then removed, so the path has the form of a real asset with nothing behind
    // it.
    const auto deleted = writeAsset(folder.path(), 9, "png", pictureBytes({300, 200}));
    std::filesystem::remove(deleted);
    const struct {
        const char* what;
        std::filesystem::path file;
    } cases[] = {
        {"a deleted file", deleted},
        {"a truncated JPEG", writeAsset(folder.path(), 2, "jpg", truncatedJPEG)},
        {"text named .png", writeAsset(folder.path(), 3, "png", bytesOf("not a picture"))},
    };
    for (const auto& c : cases) {
        view = std::make_unique<PictureView>(360, nullptr, cache);
        view->resize(600, PictureView::loadingHeight);
        view->setFile(c.file);
        // Even a file that does not exist shows the loading band at first, since the failure is
        // only learned with the answer.
        EXPECT_EQ(view->heightForWidth(600), 80) << c.what;
        ASSERT_TRUE(loaded()) << c.what;
        EXPECT_TRUE(view->isMissing()) << c.what;
        EXPECT_FALSE(view->hasPicture()) << c.what;
        // A missing picture still takes some height, but less than the band, so the view shrinks
        // once the failure is known.
        EXPECT_GT(view->heightForWidth(600), 0) << c.what;
        EXPECT_LT(view->heightForWidth(600), 80) << c.what;
    }
}

TEST_F(PictureViewTest, aNewFileKeepsThePreviousPictureUntilItsOwnArrives)
{
    const auto first = writeAsset(folder.path(), 1, "png", pictureBytes({300, 200}));
    const auto second = writeAsset(folder.path(), 2, "png", pictureBytes({500, 100}));
    view->setFile(first);
    ASSERT_TRUE(loaded());

    view->setFile(second);
    EXPECT_EQ(view->pictureSize(), QSize(300, 200));
    // loaded() would return at once here, because the view still has the first picture. Only the
    // size tells the two apart.
    ASSERT_TRUE(waitUntil([&] { return view->pictureSize() == QSize(500, 100); }));
}

TEST_F(PictureViewTest, anAnswerForAFileAskedForEarlierIsDropped)
{
    const auto first = writeAsset(folder.path(), 1, "png", pictureBytes({1600, 1200}));
    const auto second = writeAsset(folder.path(), 2, "png", pictureBytes({500, 100}));
    const auto third = writeAsset(folder.path(), 3, "png", pictureBytes({200, 100}));
    view->setFile(first);
    // Asked for before any event is processed, so the first request is still unanswered when the
    // view moves on to the second file.
    view->setFile(second);
    // Both answers have come once a third request made after them has been answered.
    ASSERT_TRUE(waitUntil([&] { return view->hasPicture(); }));
    // A second view on the same cache makes the same switch and ends on a third file, whose answer
    // marks that the earlier requests are through.
    PictureView other(360, nullptr, cache);
    other.resize(600, 80);
    other.setFile(first);
    other.setFile(third);
    ASSERT_TRUE(waitUntil([&] { return other.pictureSize() == QSize(200, 100); }));
    // More rounds of events give an answer still under way the chance to arrive. If either view
    // took it, its size would change before the checks below.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(view->pictureSize(), QSize(500, 100));
    EXPECT_EQ(other.pictureSize(), QSize(200, 100));
}

TEST_F(PictureViewTest, aCachedPictureShowsAtOnceAndRedrawsReadNothing)
{
    const auto file = writeAsset(folder.path(), 1, "png", pictureBytes({2000, 1000}));
    view->setFile(file);
    ASSERT_TRUE(loaded());
    view->update();
    view->resize(500, 300); // narrower: the picture in hand serves
    // One decoding has served the first display, the repaint and the narrower width.
    EXPECT_EQ(cache.decodeCount(), 1U);

    PictureView again(360, nullptr, cache);
    again.resize(600, 80);
    again.setFile(file);
    // No event was processed since setFile, so the picture came straight from the cache within
    // that call.
    EXPECT_TRUE(again.hasPicture());
    EXPECT_EQ(again.fitAt(600).box, QSize(600, 300));
    EXPECT_EQ(cache.decodeCount(), 1U);
}

TEST_F(PictureViewTest, aResetViewShowsTheBandAndTakesNoLateAnswer)
{
    const auto file = writeAsset(folder.path(), 1, "png", pictureBytes({300, 200}));
    view->setFile(file);
    // The request is still open when the view is reset, so its answer comes to a view that no
    // longer wants it.
    view->reset();
    // Asks the same cache for the same file. Once this view has the picture, the reset view's
    // answer has had its chance to come too.
    PictureView witness(360, nullptr, cache);
    witness.resize(600, 80);
    witness.setFile(file);
    ASSERT_TRUE(waitUntil([&] { return witness.hasPicture(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->hasPicture());
    EXPECT_FALSE(view->isMissing());
    EXPECT_EQ(view->heightForWidth(600), 80);
}

} // namespace
} // namespace editortest

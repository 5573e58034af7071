/*
 * Checks a cache that decodes pictures to the size they are shown at and answers through
 * callbacks, which arrive while Qt's events run. The helper load turns such a request into a plain
 * call by running events until the answer is there. Files are written to a temporary folder for
 * each test. The decode count and the kept bytes tell whether a picture was decoded or served from
 * memory, and cached asks what is in memory without starting a decode.
 */
#include "editor/kit/PictureFiles.h"
#include "editor/pictures/PictureCache.h"
#include "support/PictureFixtures.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <optional>
#include <string>

namespace editortest {
namespace {

using vellory::app::PictureCache;

using vellory::testing::pngHeaderAlone;

class PictureCacheTest : public ::testing::Test {
protected:
    // Runs Qt's events until the answer arrived (or ten seconds passed).
    static bool waitFor(const bool& answered)
    {
        // The flag is passed by reference because the callback sets it during processEvents; a
        // copy would never change. The time limit turns a lost answer into a failed test instead
        // of a hang.
        QElapsedTimer timer;
        timer.start();
        while (!answered && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return answered;
    }

    // An empty result means that the cache answered with no picture. The check directly after the
    // request also covers pictures already in memory: those too are answered later, not from
    // inside request.
    std::optional<PictureCache::Picture> load(const std::filesystem::path& file, QSize bounds)
    {
        std::optional<PictureCache::Picture> answer;
        bool answered = false;
        cache->request(file, bounds, &context, [&](const std::optional<PictureCache::Picture>& picture) {
            answer = picture;
            answered = true;
        });
        EXPECT_FALSE(answered) << "answers never come from inside the call";
        EXPECT_TRUE(waitFor(answered));
        return answer;
    }

    TemporaryFolder folder;
    QObject context;
    // Declared last and so destroyed first, while the context and the folder with the files still
    // exist.
    std::unique_ptr<PictureCache> cache = std::make_unique<PictureCache>();
};

TEST_F(PictureCacheTest, decodesNoLargerThanShownAndServesAgainFromMemory)
{
    const auto file = writeAsset(folder.path(), 1, "png", pictureBytes({2000, 1000}));

    const auto first = load(file, {600, 360});
    ASSERT_TRUE(first);
    // The tighter of the two ratios counts: 600 / 2000 = 0.3 against 360 / 1000 = 0.36, so 2000 x
    // 1000 becomes 600 x 300. At 4 bytes a pixel that is 720000 bytes kept.
    EXPECT_EQ(first->image.size(), QSize(600, 300));
    EXPECT_EQ(first->fullSize, QSize(2000, 1000));
    EXPECT_EQ(cache->keptBytes(), std::size_t(600 * 300 * 4));

    // Shown again, or smaller: nothing is decoded.
    EXPECT_TRUE(load(file, {600, 360}));
    // Bounds of 300 x 360 need 300 x 150, which the kept 600 x 300 covers. Bounds of 1200 x 720
    // need 1200 x 600, which it does not.
    EXPECT_TRUE(cache->cached(file, {300, 360}));
    EXPECT_EQ(cache->decodeCount(), 1U);

    // Shown larger: decoded again, and the larger one replaces the smaller.
    EXPECT_FALSE(cache->cached(file, {1200, 720}));
    const auto larger = load(file, {1200, 720});
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->image.size(), QSize(1200, 600));
    EXPECT_EQ(cache->decodeCount(), 2U);
    // The bytes of the larger picture alone, 2880000; had the smaller one been kept beside it, the
    // sum would be 3600000.
    EXPECT_EQ(cache->keptBytes(), std::size_t(1200 * 600 * 4));
}

TEST_F(PictureCacheTest, smallPicturesAreNeverEnlargedAndTallOnesFitTheHeight)
{
    // The factor is the smaller ratio, but at most 1: 100 x 50 could grow sixfold and stays as it
    // is, while 400 x 1200 is limited by its height, 360 / 1200 = 0.3, and becomes 120 x 360.
    const struct {
        QSize own;
        QSize bounds;
        QSize decoded;
    } cases[] = {
        {{100, 50}, {600, 360}, {100, 50}},
        {{400, 1200}, {600, 360}, {120, 360}},
        {{2000, 1000}, {1200, 720}, {1200, 600}}, // a device pixel ratio of 2
    };
    int number = 10;
    for (const auto& c : cases) {
        // A new number for each case gives a new file, so no case is answered with the picture of
        // the one before.
        const auto picture = load(writeAsset(folder.path(), ++number, "png", pictureBytes(c.own)), c.bounds);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image.size(), c.decoded) << c.own.width() << "x" << c.own.height();
        EXPECT_EQ(picture->fullSize, c.own);
    }
}

TEST_F(PictureCacheTest, anUnusablePictureFileGivesNoPicture)
{
    auto truncatedJPEG = pictureBytes({800, 600}, "JPG");
    truncatedJPEG.resize(truncatedJPEG.size() / 2);
    const auto missing = folder.path() / "0000000000000000000000000000000f.png";
    const struct {
        const char* what;
        std::filesystem::path file;
    } cases[] = {
        {"a header claiming 30000 x 30000", writeAsset(folder.path(), 1, "png", pngHeaderAlone(30000, 30000))},
        {"a truncated JPEG", writeAsset(folder.path(), 2, "jpg", truncatedJPEG)},
        {"text named .png", writeAsset(folder.path(), 3, "png", bytesOf("just some words, no picture\n"))},
        {"a missing file", missing},
        {"a name that is not an asset's", folder.path() / "holiday.png"},
    };
    // A sound picture under this name, so that the name alone can be the reason for refusing it.
    std::filesystem::copy_file(writeAsset(folder.path(), 4, "png", pictureBytes({40, 30})), folder.path() / "holiday.png");
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.file, {600, 360})) << c.what;
        // A failure must leave nothing behind that a later look could take for a picture, and it
        // must not count towards the kept bytes.
        EXPECT_FALSE(cache->cached(c.file, {600, 360})) << c.what;
    }
    EXPECT_EQ(cache->keptBytes(), 0U);
}

TEST_F(PictureCacheTest, answersForAGoneContextAreDropped)
{
    const auto file = writeAsset(folder.path(), 1, "png", pictureBytes({300, 200}));
    bool called = false;
    {
        // The context is gone at the closing brace, before any events have run, so the answer
        // finds no one to go to. The decode goes on all the same and serves the next request.
        QObject shortLived;
        cache->request(file, {600, 360}, &shortLived, [&](const auto&) { called = true; });
    }
    // A second view's request for the same picture shares the decode and still gets its answer.
    ASSERT_TRUE(load(file, {600, 360}));
    EXPECT_FALSE(called);
    EXPECT_EQ(cache->decodeCount(), 1U);
}

TEST_F(PictureCacheTest, destroyingTheCacheWithDecodesUnderWayReportsNothing)
{
    bool called = false;
    for (int number = 1; number <= 6; ++number)
        cache->request(writeAsset(folder.path(), number, "png", pictureBytes({1600, 1200})), {600, 360}, &context,
            [&](const auto&) { called = true; });
    // No events run between the requests and the reset, so none of the answers can have been
    // delivered yet. The events run afterwards would bring out any that were still queued.
    cache.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST_F(PictureCacheTest, anOrientedPictureIsDecodedUprightAtItsFittedSize)
{
    vellory::testing::PictureFixtures fixtures;
    fixtures.makeSolid("wide.jpg", 1600, 800, {200, 60, 60});
    // Orientation 6 asks for a quarter turn, so the stored 1600 x 800 is shown as 800 x 1600. The
    // fit has to use the turned size: 360 / 1600 = 0.225 gives 180 x 360. Fitted before turning,
    // it would be 600 x 300 and then 300 x 600, too tall for the bounds.
    fixtures.run({"exiftool", "-q", "-overwrite_original", "-n", "-Orientation=6", "wide.jpg"});
    const auto file = writeAsset(folder.path(), 1, "jpg", fixtures.read("wide.jpg"));

    const auto picture = load(file, {600, 360});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->fullSize, QSize(800, 1600));
    EXPECT_EQ(picture->image.size(), QSize(180, 360));
    EXPECT_EQ(cache->knownSize(file), QSize(800, 1600));
}

TEST_F(PictureCacheTest, theSizeComesFromTheHeaderWithoutADecode)
{
    const auto file = writeAsset(folder.path(), 1, "png", pictureBytes({640, 480}));
    const auto tooLarge = writeAsset(folder.path(), 2, "png", pngHeaderAlone(30000, 30000));
    // A picture refused for its size still gets an answer, an empty one, so a caller is not left
    // waiting.
    for (const auto& [path, expected] : {std::pair {file, std::optional<QSize>(QSize(640, 480))},
             std::pair {tooLarge, std::optional<QSize>()}}) {
        std::optional<QSize> answer;
        bool answered = false;
        cache->requestSize(path, &context, [&](const std::optional<QSize>& size) {
            answer = size;
            answered = true;
        });
        ASSERT_TRUE(waitFor(answered));
        EXPECT_EQ(answer, expected);
    }
    // Once a size has been answered it can be read directly, without another request.
    EXPECT_EQ(cache->knownSize(file), QSize(640, 480));
    EXPECT_EQ(cache->decodeCount(), 0U);
    EXPECT_EQ(cache->keptBytes(), 0U);
}

TEST_F(PictureCacheTest, theLeastRecentlyUsedPicturesGoBeyondTheBudget)
{
    // Room for exactly two of these pictures: they are smaller than the bounds and so kept at 300
    // x 200, 240000 bytes each. The third brings the total to 720000, over the budget of 480000,
    // and one has to go.
    cache = std::make_unique<PictureCache>(std::size_t(2 * 300 * 200 * 4));
    const auto first = writeAsset(folder.path(), 1, "png", pictureBytes({300, 200}));
    const auto second = writeAsset(folder.path(), 2, "png", pictureBytes({300, 200}));
    const auto third = writeAsset(folder.path(), 3, "png", pictureBytes({300, 200}));
    ASSERT_TRUE(load(first, {600, 360}));
    ASSERT_TRUE(load(second, {600, 360}));
    ASSERT_TRUE(cache->cached(first, {600, 360})); // the first is now the most recently used
    ASSERT_TRUE(load(third, {600, 360}));

    EXPECT_TRUE(cache->cached(first, {600, 360}));
    EXPECT_FALSE(cache->cached(second, {600, 360}));
    EXPECT_TRUE(cache->cached(third, {600, 360}));
    EXPECT_EQ(cache->keptBytes(), std::size_t(2 * 300 * 200 * 4));
}

} // namespace
} // namespace editortest

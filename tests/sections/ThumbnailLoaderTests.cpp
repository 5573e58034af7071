/*
 * Tests a loader that decodes picture files on worker threads and hands each thumbnail to a
 * callback on the GUI thread through Qt's event queue. load() returns a ticket while the answer is
 * outstanding, and an empty one when it has already answered, from the cache or because the file
 * is missing. Tests replace the decode step with setDecode() to count decodes, note their thread
 * or hold them on a semaphore, then run the queue with waitFor().
 */
#include "overview/PagesTestSupport.h"
#include "sections/ThumbnailLoader.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <fstream>
#include <semaphore>

using vellory::app::ThumbnailLoader;
namespace fs = std::filesystem;

namespace {

// Truncates, so that a second picture written to the same path keeps no bytes of the first.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs Qt's queue until the condition holds (the loader answers through it).
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // Gives up after 30 seconds, so that a lost answer fails the caller's ASSERT_TRUE and does
        // not hang the run.
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

class ThumbnailLoaderTest : public ::testing::Test {
protected:
    ThumbnailLoader loader {2, 8 << 20};
    TemporaryFolder folder;
};

TEST_F(ThumbnailLoaderTest, decodesOnAWorkerAtMost640AndServesRepeatsFromTheCache)
{
    const auto file = folder.path() / "wide.png";
    writeBytes(file, pagestest::solidPNG(Qt::red, 2000, 1000));
    std::atomic<QThread*> decodedOn = nullptr;
    loader.setDecode([&](const fs::path& path) {
        // Runs on the worker while the test reads it on the GUI thread, hence the atomic. The load
        // callbacks run on the GUI thread, so their variables can be plain.
        decodedOn = QThread::currentThread();
        return ThumbnailLoader::decode(path);
    });

    QPixmap got;
    bool done = false;
    const auto ticket = loader.load(file, [&](const QPixmap& thumbnail) {
        got = thumbnail;
        done = true;
    });
    EXPECT_TRUE(ticket);
    EXPECT_FALSE(done) << "never answered on the GUI thread's own time";
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_NE(decodedOn.load(), QThread::currentThread());
    // The longer side is brought to 640 and the other follows: 2000 by 1000 times 0.32 is 640 by
    // 320.
    EXPECT_EQ(got.size(), QSize(640, 320));
    EXPECT_EQ(got.toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(loader.loadsStarted(), 1u);

    // Cached: at once, no second decode.
    QPixmap again;
    EXPECT_FALSE(loader.load(file, [&](const QPixmap& thumbnail) { again = thumbnail; }));
    // Equal cache keys mean the same shared pixmap, not merely one that looks alike.
    EXPECT_EQ(again.cacheKey(), got.cacheKey());
    EXPECT_EQ(loader.loadsStarted(), 1u);

    // The same name with other bytes is another picture.
    writeBytes(file, pagestest::solidPNG(Qt::blue, 300, 600));
    done = false;
    const auto changed = loader.load(file, [&](const QPixmap& thumbnail) {
        got = thumbnail;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(got.size(), QSize(300, 600)) << "never enlarged";
    EXPECT_EQ(loader.loadsStarted(), 2u);
}

TEST_F(ThumbnailLoaderTest, aMissingFileOrNoPictureGivesNone)
{
    bool missingDone = false;
    // Starts as a non-null pixmap, so that isNull() below proves the callback handed over a null
    // one.
    QPixmap missing(1, 1);
    EXPECT_FALSE(loader.load(folder.path() / "gone.png", [&](const QPixmap& thumbnail) {
        missing = thumbnail;
        missingDone = true;
    }));
    EXPECT_TRUE(missingDone);
    EXPECT_TRUE(missing.isNull());
    EXPECT_EQ(loader.loadsStarted(), 0u);

    const auto text = folder.path() / "notes.png";
    // This file exists, so it goes to a worker; the failure shows only after decoding and arrives
    // through the queue.
    writeBytes(text, {'h', 'e', 'l', 'l', 'o'});
    bool done = false;
    QPixmap got(1, 1);
    const auto ticket = loader.load(text, [&](const QPixmap& thumbnail) {
        got = thumbnail;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(got.isNull());
}

TEST_F(ThumbnailLoaderTest, aResultNobodyWaitsForIsDroppedAndOneDecodeServesAllWaiting)
{
    const auto file = folder.path() / "a.png";
    writeBytes(file, pagestest::solidPNG(Qt::green, 50, 50));
    // Starts at zero, so the decode stands still until the test releases it. All three loads are
    // therefore made while the first decode is outstanding, and the single release lets just one
    // decode through.
    std::binary_semaphore release(0);
    std::atomic<int> decodes = 0;
    loader.setDecode([&](const fs::path& path) {
        ++decodes;
        release.acquire();
        return ThumbnailLoader::decode(path);
    });

    bool droppedRan = false;
    auto dropped = loader.load(file, [&](const QPixmap&) { droppedRan = true; });
    int kept = 0;
    const auto first = loader.load(file, [&](const QPixmap&) { ++kept; });
    const auto second = loader.load(file, [&](const QPixmap&) { ++kept; });
    // Giving up the ticket withdraws this callback only; the shared decode goes on for the other
    // two.
    dropped.reset();
    release.release();
    ASSERT_TRUE(waitFor([&] { return kept == 2; }));
    EXPECT_FALSE(droppedRan);
    EXPECT_EQ(decodes.load(), 1);

    // Nobody waits by the time a worker starts: nothing is decoded.
    const auto other = folder.path() / "b.png";
    writeBytes(other, pagestest::solidPNG(Qt::green, 50, 50));
    const auto blocker = folder.path() / "c.png";
    writeBytes(blocker, pagestest::solidPNG(Qt::green, 50, 50));
    // With one worker, the blocker keeps the second job queued until hold is released, and by then
    // that job's ticket has been dropped.
    ThumbnailLoader single {1, 8 << 20};
    std::binary_semaphore hold(0);
    std::atomic<int> singleDecodes = 0;
    single.setDecode([&](const fs::path& path) {
        ++singleDecodes;
        if (path == blocker)
            hold.acquire();
        return ThumbnailLoader::decode(path);
    });
    bool blockerDone = false;
    const auto busy = single.load(blocker, [&](const QPixmap&) { blockerDone = true; });
    single.load(other, [](const QPixmap&) { FAIL() << "nobody waits"; }).reset();
    hold.release();
    ASSERT_TRUE(waitFor([&] { return blockerDone; }));
    // The blocker's answer may arrive before the worker reaches the second job. Waiting for the
    // workers and then emptying the queue gives a wrong decode or callback the time to show
    // itself.
    single.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_EQ(singleDecodes.load(), 1);
}

} // namespace

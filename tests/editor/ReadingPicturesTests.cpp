/*
 * Asks the reading view's picture source about real files and checks that answers come later. A
 * first question returns pending or a null image, the changed signal names the file, and the same
 * question asked again then has its answer. The answers need the event loop, so waitFor has to run
 * between the two questions.
 */
#include "editor/kit/EditorTest.h"
#include "editor/pictures/PictureCache.h"
#include "editor/reading/CachedReadingPictures.h"
#include "support/TemporaryFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>

#include <fstream>

namespace {

using namespace vellory;
using namespace vellory::app;

// Picture files named as the library names its assets, in a folder of their own.
struct PictureFolder {
    // Holds the files for as long as the struct lives, so it has to outlast whatever still reads
    // the returned paths.
    TemporaryFolder folder;

    QString write(const std::string& name, const QByteArray& bytes) const
    {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
        return QString::fromStdString(path.string());
    }
    QString png(const std::string& name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The image is encoded in memory, and the buffer must be open for writing before save can
        // use it.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return write(name, bytes);
    }
};

// Until the spy has seen a signal or ten seconds went by.
bool waitFor(QSignalSpy& spy)
{
    // The signals stay in the spy. A caller has to take or clear them before waiting again, or the
    // next wait returns at once.
    QElapsedTimer waited;
    waited.start();
    while (spy.isEmpty() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !spy.isEmpty();
}

TEST(CachedReadingPictures, sizesAndPixelsArriveLaterAndUnreadableFilesStayOut)
{
    PictureFolder files;
    PictureCache cache;
    CachedReadingPictures pictures(cache);
    const auto wide = files.png("0123456789abcdef0123456789abcdef.png", {320, 180});
    const auto broken = files.write("fedcba9876543210fedcba9876543210.png", "not a picture");

    QSignalSpy changed(&pictures, &ReadingPictures::changed);
    EXPECT_EQ(pictures.size(wide).state, ReadingPictures::State::pending);
    ASSERT_TRUE(waitFor(changed));
    // Taking the signal out also empties the spy for the wait further down.
    EXPECT_EQ(changed.takeFirst().at(0).toString(), wide);
    const auto size = pictures.size(wide);
    EXPECT_EQ(size.state, ReadingPictures::State::known);
    EXPECT_EQ(size.size, QSize(320, 180));

    EXPECT_TRUE(pictures.picture(wide, {160, 90}).isNull());
    ASSERT_TRUE(waitFor(changed));
    changed.clear();
    const auto image = pictures.picture(wide, {160, 90});
    EXPECT_FALSE(image.isNull());
    // The image may be larger than asked for, but not narrower, so it need not be enlarged when
    // drawn.
    EXPECT_GE(image.width(), 160);

    // A broken file is also pending at first. That it is unreadable is known only after the
    // signal, and its pixels then stay null.
    EXPECT_EQ(pictures.size(broken).state, ReadingPictures::State::pending);
    ASSERT_TRUE(waitFor(changed));
    EXPECT_EQ(pictures.size(broken).state, ReadingPictures::State::unreadable);
    EXPECT_TRUE(pictures.picture(broken, {160, 90}).isNull());
}

} // namespace

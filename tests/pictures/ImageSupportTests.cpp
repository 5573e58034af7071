/*
 * Runs ImageSupport and the picture type sniffer over pictures made on the spot. The suite's
 * fixture has vips and exiftool write the common files once, on several threads, and the tests
 * then fetch them by name as bytes or as paths. Some tests add files of their own to the same
 * folder. Where only a header matters, small helpers put the bytes of a JPEG or HEIF file together
 * by hand, so that a huge picture costs nothing to declare. Results are checked by size, type and
 * single pixels, and output is often fed back into inspect to prove that it decodes.
 */
#include "pictures/ImageSupport.h"
#include "support/PictureBytes.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace vellory {
namespace {

using testing::bigEndian32;
using testing::bytesOf;
using testing::pngHeaderAlone;
using testing::PictureFixtures;

// The needle's chars are cast to unsigned before comparing: where char is signed, a byte of 128 or
// more would otherwise never equal its counterpart.
bool contains(const std::vector<std::uint8_t>& bytes, std::string_view needle)
{
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end(),
               [](std::uint8_t byte, char c) { return byte == static_cast<std::uint8_t>(c); })
        != bytes.end();
}

// A 2 × 2 BMP: the format is common but not one the library stores.
std::vector<std::uint8_t> smallBMP()
{
    std::vector<std::uint8_t> bmp {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2,
        0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0};
    // The 54 bytes listed grow to 70 by 16 bytes of pixels: two rows of two three-byte pixels,
    // each row padded from 6 bytes to 8.
    bmp.resize(70, 0x80);
    return bmp;
}

// Making the pictures takes outside programs, so it is done once for the suite and not once for
// each test. All tests share one folder: a test that writes a file there must not reuse the name
// of a picture that another test expects from the setup.
class ImageSupportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before any chain starts, because every chain works through this one object from its
        // own thread. The chains stay apart only by their file names, so two of them must never
        // write the same one.
        fixtures = std::make_unique<PictureFixtures>();
        const PictureFixtures& f = *fixtures;

        // The files are made by separate programs; those that do not build on each other are made
        // side by side, each chain in order.
        std::vector<std::future<void>> chains;
        // The async policy starts a thread at once. With the default policy a chain could be put
        // off until get() is called, and the chains would then run one after the other. An
        // exception thrown by a step is kept in the future and comes out of get().
        const auto chain = [&chains](std::function<void()> steps) {
            chains.push_back(std::async(std::launch::async, std::move(steps)));
        };

        // A photograph stored sideways: its left half is red and orientation 6 turns that half to the top.
        chain([&f] {
            // Two halves of 2000 × 3000 side by side make 4000 × 3000 stored pixels, which a
            // viewer shows as 3000 × 4000 after the turn.
            f.makeSolid("red.v", 2000, 3000, {255, 0, 0});
            f.makeSolid("dark.v", 2000, 3000, {0, 0, 40});
            f.run({"vips", "join", "red.v", "dark.v", "rotated.jpg", "horizontal"});
            // The # makes exiftool take 6 as the raw number instead of looking for a description,
            // and -overwrite_original keeps it from leaving a backup copy beside the picture.
            f.run({"exiftool", "-q", "-overwrite_original", "-Orientation#=6", "rotated.jpg"});
        });

        chain([&f] { f.makeSolid("plain.png", 1000, 800, {20, 120, 200}); });
        // A fourth number in the colour is the alpha value, which gives the picture its alpha
        // channel.
        chain([&f] { f.makeSolid("alpha.png", 1000, 800, {20, 120, 200, 128}); });
        // With a longer side of 3000 the two large pictures are over the export limit of 2400,
        // while the 1000 × 800 ones are under it.
        chain([&f] { f.makeSolid("large-alpha.png", 3000, 2000, {20, 120, 200, 128}); });
        chain([&f] { f.makeSolid("large.png", 3000, 2000, {20, 120, 200}); });
        chain([&f] {
            f.makeSolid("small-alpha.v", 300, 200, {200, 100, 50, 100});
            f.run({"vips", "copy", "small-alpha.v", "alpha.webp"});
        });
        chain([&f] {
            f.makeSolid("small.v", 300, 200, {200, 100, 50});
            f.run({"vips", "copy", "small.v", "small.jpg"});
            f.run({"vips", "copy", "small.v", "small.gif"});
            f.run({"vips", "copy", "small.v", "small.webp"});
            f.run({"vips", "copy", "small.v", "small.tiff"});
            // The cast to ushort gives a PNG of sixteen bits per channel, which has to be brought
            // down to eight for a preview.
            f.run({"vips", "cast", "small.v", "deep.png", "ushort"});
            f.run({"vips", "heifsave", "small.v", "small.heic", "--compression", "hevc"});
        });
        chain([&f] {
            // The same picture as small.v under another name, so that this chain need not wait for
            // the one that makes small.v.
            f.makeSolid("small-for-avif.v", 300, 200, {200, 100, 50});
            f.run({"vips", "heifsave", "small-for-avif.v", "small.avif", "--compression", "av1"});

            // An AVIF that claims to be HEIC in its brands.
            std::vector<std::uint8_t> disguised = f.read("small.avif");
            // Looks at each offset in the first 64 bytes, where the brands stand, and stops four
            // bytes before the end so that the comparison stays inside the file. The new brand is
            // as long as the old one, so no box size or offset shifts. The item type of the AV1
            // image is left alone, and that is what must still give the file away.
            for (std::size_t i = 0; i + 4 <= std::min<std::size_t>(disguised.size(), 64); ++i) {
                if (std::equal(disguised.begin() + i, disguised.begin() + i + 4, "avif"))
                    std::copy_n("heic", 4, disguised.begin() + i);
            }
            f.write("disguised.heic", disguised);
        });

        // Noise keeps the compressed pixels long, so that cutting the file in half cuts into them.
        chain([&f] {
            // The noise comes out as floating-point numbers; the casts below turn it into the
            // 8-bit pixels that the two formats store.
            f.run({"vips", "gaussnoise", "noise.v", "600", "400"});
            f.run({"vips", "cast", "noise.v", "noise.png", "uchar"});
            f.run({"vips", "cast", "noise.v", "noise.jpg", "uchar"});
            for (const char* name : {"noise.png", "noise.jpg"}) {
                std::vector<std::uint8_t> bytes = f.read(name);
                // The header stays whole and only pixel data is lost, so a check that reads no
                // further than the header would accept these files.
                bytes.resize(bytes.size() / 2);
                f.write(std::string("truncated-") + name, bytes);
            }
        });

        // Decodable, but over the pixel limit for a picture decoded whole: refused from its header alone.
        chain([&f] { f.run({"vips", "black", "huge.png[interlace]", "10001", "10000"}); });

        // Every chain is waited for before the first failure is thrown on.
        std::exception_ptr failure;
        for (auto& made : chains) {
            try {
                made.get();
            } catch (...) {
                // Keeps the failure of the earliest chain in the list, which need not be the first
                // in time; later ones are dropped.
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    // Runs after the suite's last test, so the fixtures go then and not at program exit.
    static void TearDownTestSuite() { fixtures.reset(); }

    static std::vector<std::uint8_t> read(std::string_view name) { return fixtures->read(name); }

    // Set from the start of SetUpTestSuite until TearDownTestSuite. read() and the tests use it
    // without a null check, so neither may run outside that span.
    static std::unique_ptr<PictureFixtures> fixtures;
};

std::unique_ptr<PictureFixtures> ImageSupportTest::fixtures;

// The stored size ignores the orientation: rotated.jpg is reported as 4000 × 3000 although it is
// shown as 3000 × 4000.
TEST_F(ImageSupportTest, inspectGivesTheStoredSizeAndExtension)
{
    const struct {
        const char* file;
        ImageSupport::Info info;
    } cases[] = {
        {"rotated.jpg", {"jpg", 4000, 3000}},
        {"plain.png", {"png", 1000, 800}},
        {"small.gif", {"gif", 300, 200}},
        {"small.heic", {"heic", 300, 200}},
        {"small.webp", {"webp", 300, 200}},
        {"small.tiff", {"tiff", 300, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageSupport::inspect(read(c.file)), c.info) << c.file;
}

// Each entry has to be turned down by all four operations, so none of them may count on its caller
// having asked inspect first. A refusal is an empty optional; an exception would fail the test.
TEST_F(ImageSupportTest, inspectRefusesWhatIsNoAcceptedPictureOrDoesNotDecode)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", bytesOf("Chapter one. It was a dark and stormy night.")},
        {"truncated PNG", read("truncated-noise.png")},
        {"truncated JPEG", read("truncated-noise.jpg")},
        {"BMP", smallBMP()},
        {"PDF",
            bytesOf("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages "
                    "/Kids [] /Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n")},
        {"SVG",
            bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" "
                    "height=\"10\"/></svg>")},
        {"AVIF", read("small.avif")},
        {"AVIF with HEIC brands", read("disguised.heic")},
        {"interlaced, over 100 megapixels", read("huge.png")},
        {"PNG signature alone", bytesOf("\x89PNG\r\n\x1a\n")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageSupport::inspect(c.bytes), std::nullopt) << c.what;
        EXPECT_EQ(ImageSupport::makePreview(c.bytes, 100), std::nullopt) << c.what;
        EXPECT_EQ(ImageSupport::makeExportable(c.bytes, 2400), std::nullopt) << c.what;
        EXPECT_EQ(ImageSupport::makeThumbnail(PictureSource::fromBytes(c.bytes), 100), std::nullopt)
            << c.what;
    }
}

TEST_F(ImageSupportTest, previewOfASidewaysPhotoIsAnUprightJPEGWithoutMetadata)
{
    const auto preview = ImageSupport::makePreview(read("rotated.jpg"), ImageSupport::previewMaxPixelSize);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->mimeType, "image/jpeg");
    // The limit applies to the longer side after the turn: 3000 × 4000 shrinks by 1568 / 4000 to
    // 1176 × 1568. Left unturned it would be 1568 × 1176.
    EXPECT_EQ(preview->width, 1176);
    EXPECT_EQ(preview->height, 1568);
    EXPECT_EQ(ImageSupport::inspect(preview->data), (ImageSupport::Info {"jpg", 1176, 1568}));
    // The turn is already in the pixels. If the old orientation travelled along in the Exif data,
    // a viewer would turn the picture a second time.
    EXPECT_FALSE(contains(preview->data, "Exif"));
    EXPECT_TRUE(ImageSupport::isUpright(preview->data));
}

TEST_F(ImageSupportTest, thumbnailTurnsThePictureUpright)
{
    // Decoded at 1/8, at 3/8 and whole.
    for (const int height : {100, 1024, 2400}) {
        // One eighth of the 4000 stored pixels is 500, enough for 100. For 1024, two eighths give
        // only 1000, so three eighths, 1500, are needed.
        const auto thumbnail
            = ImageSupport::makeThumbnail(PictureSource::fromBytes(read("rotated.jpg")), height);
        ASSERT_TRUE(thumbnail);
        // The upright picture is 3000 × 4000, so the widths are 75, 768 and 1800, with nothing to
        // round.
        const int width = height * 3 / 4;
        EXPECT_EQ(thumbnail->width, width);
        EXPECT_EQ(thumbnail->height, height);
        ASSERT_FALSE(thumbnail->hasAlpha);
        // Three bytes per pixel and no padding between rows. This must stop the test when it
        // fails, since the lookups below would otherwise read past the end.
        ASSERT_EQ(thumbnail->pixels.size(), std::size_t(width * height * 3));
        // Points at the red byte of a pixel. At height 100, pixel (37, 10) starts at (10 × 75 +
        // 37) × 3 = 2361.
        const auto pixel = [&](int x, int y) { return thumbnail->pixels.begin() + (y * width + x) * 3; };
        // Red is 255 in one half and 0 in the other. The rows at one tenth and nine tenths lie far
        // from the seam, where scaling mixes the two, and the bounds of 200 and 50 leave room for
        // JPEG losses.
        EXPECT_GT(*pixel(width / 2, height / 10), 200) << "the red half belongs at the top, at " << height;
        EXPECT_LT(*pixel(width / 2, height * 9 / 10), 50)
            << "the dark half belongs at the bottom, at " << height;
    }
}

TEST_F(ImageSupportTest, fileThumbnailKeepsAlphaAndNeverEnlarges)
{
    const auto scaled = ImageSupport::makeFileThumbnail(fixtures->path("alpha.png"), 100);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width, 100);
    EXPECT_EQ(scaled->height, 80);
    EXPECT_TRUE(scaled->hasAlpha);
    // Four bytes per pixel here, as the alpha channel is kept: 32000 in all.
    EXPECT_EQ(scaled->pixels.size(), std::size_t(100 * 80 * 4));

    // The limit of 5000 is far above the picture's 300 pixels, so the size has to stay as it is.
    const auto unscaled = ImageSupport::makeFileThumbnail(fixtures->path("small.webp"), 5000);
    ASSERT_TRUE(unscaled);
    EXPECT_EQ(unscaled->width, 300);
    EXPECT_EQ(unscaled->height, 200);

    // A missing file and a limit of zero are ordinary refusals, answered with an empty optional.
    EXPECT_EQ(ImageSupport::makeFileThumbnail(fixtures->path("no-such-file.png"), 100), std::nullopt);
    EXPECT_EQ(ImageSupport::makeFileThumbnail(fixtures->path("plain.png"), 0), std::nullopt);
}

TEST_F(ImageSupportTest, previewFormatFollowsTheAlphaChannel)
{
    const auto withAlpha = ImageSupport::makePreview(read("alpha.png"), 500);
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->mimeType, "image/png");
    EXPECT_EQ(withAlpha->width, 500);
    EXPECT_EQ(withAlpha->height, 400);

    // Sixteen bits per channel do not call for a PNG; without alpha the preview is a JPEG.
    const auto deep = ImageSupport::makePreview(read("deep.png"), 100);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->mimeType, "image/jpeg");
    // 200 × 100 / 300 is 66.67, which is rounded to 67 and not cut to 66.
    EXPECT_EQ(ImageSupport::inspect(deep->data), (ImageSupport::Info {"jpg", 100, 67}));
}

TEST_F(ImageSupportTest, thumbnailsKeepTheColoursWithOrWithoutAnEmbeddedProfile)
{
    // The same orange stored as Display P3 and as CMYK numbers with their profiles embedded, plain
    // white and a grey picture of one band.
    const PictureFixtures& f = *fixtures;
    f.makeSolid("orange.v", 4000, 3000, {200, 100, 50});
    // The input profile says that the orange's numbers are sRGB. The files written here and below
    // hold other numbers for the same colour, so a thumbnail that passed over their profiles would
    // miss the expected values.
    f.run({"vips", "icc_transform", "orange.v", "display-p3.jpg", "p3", "--input-profile", "srgb"});
    f.run({"vips", "icc_transform", "orange.v", "cmyk.jpg", "cmyk", "--input-profile", "srgb"});
    f.makeSolid("white.jpg", 4000, 3000, {255, 255, 255});
    // A single number makes a picture of one band. Its thumbnail must still come out with three
    // equal ones.
    f.makeSolid("grey.jpg", 4000, 3000, {128});
    const struct {
        const char* file;
        std::vector<int> colour;
        int tolerance; // CMYK goes through a print profile and back
    } cases[] = {
        {"display-p3.jpg", {200, 100, 50}, 3},
        {"cmyk.jpg", {200, 100, 50}, 6},
        {"white.jpg", {255, 255, 255}, 2},
        {"grey.jpg", {128, 128, 128}, 2},
    };
    // At 100 pixels the JPEG is decoded at 1/8, at 1024 at 3/8, at 2400 whole.
    for (const auto& c : cases) {
        // The values in the braces must share one type for the loop to compile, and
        // exportMaxPixelSize is a 64-bit integer, hence the casts.
        for (const std::int64_t size :
            {std::int64_t(100), std::int64_t(1024), ImageSupport::exportMaxPixelSize}) {
            const auto thumbnail = ImageSupport::makeThumbnail(PictureSource::fromBytes(read(c.file)), size);
            ASSERT_TRUE(thumbnail) << c.file;
            // Looks at the top left pixel alone, which is enough because each picture has one
            // colour throughout.
            for (std::size_t band = 0; band < 3; ++band)
                EXPECT_NEAR(thumbnail->pixels[band], c.colour[band], c.tolerance) << c.file << " at " << size;
        }
    }
}

TEST_F(ImageSupportTest, smallUprightPNGJPEGAndGIFAreExportedByteForByte)
{
    const struct {
        const char* file;
        const char* extension;
        const char* mimeType;
        std::int64_t width, height;
    } cases[] = {
        {"plain.png", "png", "image/png", 1000, 800},
        {"small.jpg", "jpg", "image/jpeg", 300, 200},
        {"small.gif", "gif", "image/gif", 300, 200},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = read(c.file);
        // The stored bytes are part of the comparison, so even a lossless re-encoding would fail.
        // These files qualify because they are upright, within the limit and of a type that is
        // passed on as it is.
        EXPECT_EQ(ImageSupport::makeExportable(bytes, ImageSupport::exportMaxPixelSize),
            (ImageSupport::Exportable {bytes, c.extension, c.mimeType, c.width, c.height}))
            << c.file;
    }
}

TEST_F(ImageSupportTest, largeRotatedAndOtherTypesAreReEncoded)
{
    // Each row has a reason against passing the bytes on: too large, turned, or a type other than
    // PNG, JPEG and GIF. Alpha then decides between PNG and JPEG. 3000 × 2000 shrinks by 0.8 to
    // 2400 × 1600, and the turned photograph, 3000 × 4000, by 0.6 to 1800 × 2400. The small ones
    // change their type but not their size.
    const struct {
        const char* file;
        const char* extension;
        std::int64_t width, height;
    } cases[] = {
        {"large-alpha.png", "png", 2400, 1600},
        {"large.png", "jpg", 2400, 1600},
        {"rotated.jpg", "jpg", 1800, 2400},
        {"small.heic", "jpg", 300, 200},
        {"small.webp", "jpg", 300, 200},
        {"alpha.webp", "png", 300, 200},
        {"small.tiff", "jpg", 300, 200},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = read(c.file);
        const auto exportable = ImageSupport::makeExportable(bytes, ImageSupport::exportMaxPixelSize);
        ASSERT_TRUE(exportable) << c.file;
        EXPECT_NE(exportable->data, bytes) << c.file;
        EXPECT_EQ(exportable->fileExtension, c.extension) << c.file;
        EXPECT_EQ(exportable->mimeType, exportable->fileExtension == "png" ? "image/png" : "image/jpeg")
            << c.file;
        EXPECT_EQ(exportable->width, c.width) << c.file;
        EXPECT_EQ(exportable->height, c.height) << c.file;
        // Reading the result back shows that it decodes and that the declared type and size are
        // those of the data.
        EXPECT_EQ(ImageSupport::inspect(exportable->data),
            (ImageSupport::Info {exportable->fileExtension, c.width, c.height}))
            << c.file;
    }
}

TEST_F(ImageSupportTest, onlyADeclaredTurnOrMirrorIsNotUpright)
{
    EXPECT_FALSE(ImageSupport::isUpright(read("rotated.jpg")));
    EXPECT_TRUE(ImageSupport::isUpright(read("small.jpg")));
    EXPECT_TRUE(ImageSupport::isUpright(read("plain.png")));
    // True means only that no turn is declared, so it says nothing about whether the bytes are a
    // picture.
    EXPECT_TRUE(ImageSupport::isUpright(bytesOf("not a picture")));
}

TEST_F(ImageSupportTest, operationsRunOnSeveralThreadsAtOnce)
{
    const std::vector<std::uint8_t> jpeg = read("rotated.jpg");
    const std::vector<std::uint8_t> heic = read("small.heic");
    // One int for each thread: separate elements may be written at the same time without a lock. A
    // vector<bool> packs its values into shared bytes and would not allow that.
    std::vector<int> successes(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied because the loop changes t while the thread runs. Everything
        // else is taken by reference and outlives the threads, which are joined before the test
        // returns.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                const bool ok = ImageSupport::makePreview(jpeg, 64).has_value()
                    && ImageSupport::inspect(heic).has_value() && !ImageSupport::isUpright(jpeg);
                successes[t] += ok ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(successes, std::vector<int>(4, 3));
}

// JPEG stores its numbers with the high byte first: 16385 becomes 0x40, 0x01. The braces build the
// string from two chars, so a zero byte is kept. Values above 65535 would lose their upper bits.
std::string bigEndian16(int value)
{
    return {char(value >> 8 & 0xff), char(value & 0xff)};
}

// A JPEG of three components that declares its frame and first scan and holds no coded data.
std::vector<std::uint8_t> jpegHeaderAlone(char frameMarker, int width, int height, int componentsInFirstScan)
{
    // In braces each number is one byte, so {8} is a single byte of value 8 and not eight
    // characters. The frame gives the height before the width; swapped, the too-wide and too-high
    // cases would trade places.
    const std::string frame = std::string {8} + bigEndian16(height) + bigEndian16(width) + std::string {3}
        + std::string {1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0};
    std::string scan(1, char(componentsInFirstScan));
    for (int component = 1; component <= componentsInFirstScan; ++component)
        scan += std::string {char(component), 0};
    scan += std::string {0, 63, 0};
    const auto segment = [](char marker, const std::string& body) {
        // The length counts its own two bytes but not the marker before it: the 15 bytes of the
        // frame are declared as 17.
        return std::string {'\xff', marker} + bigEndian16(int(body.size()) + 2) + body;
    };
    return bytesOf("\xff\xd8" + segment(frameMarker, frame) + segment('\xda', scan) + "\xff\xd9");
}

TEST_F(ImageSupportTest, largePicturesAreRefusedFromTheirHeaderUnlessDecodedInRows)
{
    // A baseline JPEG whose first scan holds all three components can be decoded a few rows at a
    // time. A progressive one, or one with a scan for each component, has to be gathered whole
    // before a row is finished. The last argument of jpegHeaderAlone makes that difference.
    const char baseline = '\xc0', progressive = '\xc2';
    // Pictures decoded in rows are accepted up to 16384 × 16384, and one more column or row is too
    // much. For those decoded whole the limit is 100 million pixels, whatever the shape: 40000 ×
    // 2500 is exactly that and passes, while 12000 × 9000 is 108 million and is refused.
    const struct {
        const char* file;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"largest.png", pngHeaderAlone(16384, 16384, false), true},
        {"too-wide.png", pngHeaderAlone(16385, 16384, false), false},
        {"too-high.png", pngHeaderAlone(16384, 16385, false), false},
        {"interlaced.png", pngHeaderAlone(12000, 9000, true), false},
        {"interlaced-panorama.png", pngHeaderAlone(40000, 2500, true), true},
        {"largest.jpg", jpegHeaderAlone(baseline, 16384, 16384, 3), true},
        {"too-wide.jpg", jpegHeaderAlone(baseline, 16385, 16384, 3), false},
        {"too-high.jpg", jpegHeaderAlone(baseline, 16384, 16385, 3), false},
        {"progressive.jpg", jpegHeaderAlone(progressive, 12000, 9000, 1), false},
        {"one-scan-per-component.jpg", jpegHeaderAlone(baseline, 12000, 9000, 1), false},
        {"panorama.jpg", jpegHeaderAlone(baseline, 40000, 2500, 1), true},
    };
    for (const auto& c : cases) {
        // The header check reads from a path, so the bytes go to a file first. The test of the
        // largest side below also uses the names largest.png and largest.jpg; each test writes its
        // own before reading, so their order does not matter.
        fixtures->write(c.file, c.bytes);
        const auto info = ImageSupport::inspectFileHeader(fixtures->path(c.file));
        EXPECT_EQ(info.has_value(), c.accepted) << c.file;
        // No pixel data: the whole-picture check refuses them all, accepted header or not.
        EXPECT_EQ(ImageSupport::inspect(c.bytes), std::nullopt) << c.file;
    }
}

TEST_F(ImageSupportTest, picturesUpToTheLargestSideArePreviewedAndExported)
{
    // Black pictures: vips makes and compresses them in moments, and they decode like any other.
    const PictureFixtures& f = *fixtures;
    // 108 million pixels, over the limit for pictures decoded whole. It is accepted because vips
    // writes neither interlaced nor progressive files unless asked to.
    f.run({"vips", "black", "phone.jpg", "12000", "9000", "--bands", "3"});
    f.run({"exiftool", "-q", "-overwrite_original", "-Orientation#=6", "phone.jpg"});
    f.run({"vips", "black", "phone.png[compression=1]", "12000", "9000", "--bands", "3"});
    f.run({"vips", "black", "largest.jpg", "16384", "16384", "--bands", "3"});
    f.run({"vips", "black", "largest.png[compression=1]", "16384", "16384"});
    // The turned JPEG is 9000 × 12000 upright, so its preview stands at 1176 × 1568, while the PNG
    // of the same stored size lies at 1568 × 1176.
    const struct {
        const char* file;
        ImageSupport::Info info;
        std::int64_t previewWidth, previewHeight;
        bool exported;
    } cases[] = {
        {"phone.jpg", {"jpg", 12000, 9000}, 1176, 1568, true},
        {"phone.png", {"png", 12000, 9000}, 1568, 1176, true},
        {"largest.jpg", {"jpg", 16384, 16384}, 1568, 1568, false},
        {"largest.png", {"png", 16384, 16384}, 1568, 1568, false},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = read(c.file);
        EXPECT_EQ(ImageSupport::inspect(bytes), c.info) << c.file;
        const auto preview = ImageSupport::makePreview(bytes, ImageSupport::previewMaxPixelSize);
        ASSERT_TRUE(preview) << c.file;
        EXPECT_EQ(preview->mimeType, "image/jpeg") << c.file;
        EXPECT_EQ(std::pair(preview->width, preview->height), std::pair(c.previewWidth, c.previewHeight))
            << c.file;
        // The two largest pictures are only inspected and previewed.
        if (!c.exported)
            continue;
        const auto exportable = ImageSupport::makeExportable(bytes, ImageSupport::exportMaxPixelSize);
        ASSERT_TRUE(exportable) << c.file;
        EXPECT_EQ(exportable->fileExtension, "jpg") << c.file;
        // The longer side is the height for the turned JPEG and the width for the PNG.
        EXPECT_EQ(std::max(exportable->width, exportable->height), 2400) << c.file;
    }
}

// The size in front counts its own four bytes and the four of the type as well, so 16 bytes of
// brands make a box of 24. The type must be four characters long.
std::string box(std::string_view type, std::string_view body)
{
    return bigEndian32(8 + body.size()) + std::string(type) + std::string(body);
}

// The start of a HEIF file: its brands and the types of the items it declares.
std::string heif(std::string_view brands, std::vector<std::string_view> itemTypes)
{
    // Each entry holds a version and flags, a two-byte number counted from 1, two zero bytes and
    // the item's type. Lengths are given wherever a literal contains zeros, as the string would
    // otherwise end at the first one.
    std::string entries;
    for (std::size_t id = 0; id < itemTypes.size(); ++id)
        entries += box("infe",
            std::string("\2\0\0\0\0", 5) + char(id + 1) + std::string(2, '\0') + std::string(itemTypes[id]));
    // The count takes two bytes but only the lower one is filled, which is plenty for the few
    // items listed here.
    const std::string itemInfo
        = box("iinf", std::string(4, '\0') + std::string {'\0', char(itemTypes.size())} + entries);
    return box("ftyp", brands) + box("meta", std::string(4, '\0') + itemInfo);
}

TEST(PictureTypeTest, sniffsTheSixContainersByTheirFirstBytes)
{
    // The RIFF start is shared with other formats, so WebP also needs its name at the ninth byte;
    // WAVE in that place is refused. TIFF comes in both byte orders. HEIC takes more than a fixed
    // start and has its own test below.
    const struct {
        std::string bytes;
        std::optional<PictureType> type;
    } cases[] = {
        {"\x89PNG\r\n\x1a\n....", PictureType::png},
        {"\xff\xd8\xff\xe0", PictureType::jpeg},
        {"GIF87a", PictureType::gif},
        {"GIF89a", PictureType::gif},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), PictureType::webp},
        {std::string("II*\0\x08\0\0\0", 8), PictureType::tiff},
        {std::string("MM\0*\0\0\0\x08", 8), PictureType::tiff},
        {"BM", std::nullopt},
        {std::string("RIFF\x10\0\0\0WAVE", 12), std::nullopt},
        {"%PDF-1.7", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffPictureType(bytesOf(c.bytes)), c.type) << c.bytes;
}

TEST(PictureTypeTest, heicNeedsItsBrandAndOnlyHEVCImages)
{
    // The main brand, four bytes of version, then the compatible brands. HEIC may be named in
    // either place, as the second case shows.
    const std::string heicBrands("heic\0\0\0\0mif1heic", 16);
    // Besides the brand, at least one HEVC item is needed and a single AV1 item spoils the file.
    // Grids and Exif items count neither way. In the last case the file is 70 bytes long and the
    // cut at 50 falls right after the item count, so one item is promised and none follows.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<PictureType> type;
    } cases[] = {
        {"HEIC brand, one HEVC image", heif(heicBrands, {"hvc1"}), PictureType::heic},
        {"generic brand listing HEIC", heif(std::string("mif1\0\0\0\0mif1heic", 16), {"hvc1"}),
            PictureType::heic},
        {"grid of HEVC tiles with Exif", heif(heicBrands, {"grid", "hvc1", "hvc1", "Exif"}),
            PictureType::heic},
        {"AVIF brand", heif(std::string("avif\0\0\0\0mif1miaf", 16), {"av01"}), std::nullopt},
        {"HEIC brand over an AV1 image", heif(heicBrands, {"av01"}), std::nullopt},
        {"HEIC brand over HEVC and AV1", heif(heicBrands, {"hvc1", "av01"}), std::nullopt},
        {"HEIC brand, metadata only", heif(heicBrands, {"Exif"}), std::nullopt},
        {"HEIC brand, no items", box("ftyp", heicBrands), std::nullopt},
        {"item list cut short", heif(heicBrands, {"hvc1"}).substr(0, 50), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffPictureType(bytesOf(c.bytes)), c.type) << c.what;
}

} // namespace
} // namespace vellory

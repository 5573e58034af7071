#include "pictures/ImageSupport.h"

#include "pictures/internal/RowDecoding.h"
#include "pictures/internal/ScaledJPEG.h"
#include "platform/files/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vips/vips8>

namespace vellory::ImageSupport {

namespace {

struct Decoder {
    PictureType type;
    const char* loaderClass; // unblocking by class name also unblocks its file, buffer and source loaders
    const char* bufferLoader; // the type name of the loader vips must pick for these bytes
    const char* sourceOperation; // the loader of a file's header, run by name on the sniffed type
};

constexpr std::array<Decoder, 6> decoders {{
    {PictureType::png, "VipsForeignLoadPng", "VipsForeignLoadPngBuffer", "pngload_source"},
    {PictureType::jpeg, "VipsForeignLoadJpeg", "VipsForeignLoadJpegBuffer", "jpegload_source"},
    {PictureType::gif, "VipsForeignLoadNsgif", "VipsForeignLoadNsgifBuffer", "gifload_source"},
    {PictureType::heic, "VipsForeignLoadHeif", "VipsForeignLoadHeifBuffer", "heifload_source"},
    {PictureType::webp, "VipsForeignLoadWebp", "VipsForeignLoadWebpBuffer", "webpload_source"},
    {PictureType::tiff, "VipsForeignLoadTiff", "VipsForeignLoadTiffBuffer", "tiffload_source"},
}};

// vips' own pixel limit is far beyond what a thumbnail needs; a larger request means "no limit".
constexpr std::int64_t largestThumbnailSide = 10'000'000;
constexpr int jpegQuality = 85;

const Decoder& decoderFor(PictureType type)
{
    return *std::find_if(
        decoders.begin(), decoders.end(), [type](const Decoder& d) { return d.type == type; });
}

void ignoreLog(const gchar*, GLogLevelFlags, const gchar*, gpointer)
{
}

bool startVips()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        // Damaged files make vips warn; callers learn of failures from absent results instead.
        g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
            ignoreLog, nullptr);
        if (VIPS_INIT("vellory") != 0)
            return;
        // One worker per picture uses far less memory at about the same speed for pictures this size.
        vips_concurrency_set(1);
        // Cached operations would keep pointers into callers' buffers after the call returns.
        vips_cache_set_max(0);
        // Blocking untrusted loaders alone lets some through, so block every loader and allow ours.
        vips_operation_block_set("VipsForeignLoad", TRUE);
        for (const Decoder& decoder : decoders)
            vips_operation_block_set(decoder.loaderClass, FALSE);
        ready = true;
    });
    return ready;
}

// Every entry point runs inside one: vips keeps buffers per thread that must be released before a
// caller's thread ends, and its error text would otherwise pile up.
class VipsCall {
public:
    VipsCall()
        : ready_(startVips())
    {
    }
    ~VipsCall()
    {
        if (ready_) {
            vips_error_clear();
            vips_thread_shutdown();
        }
    }
    VipsCall(const VipsCall&) = delete;
    VipsCall& operator=(const VipsCall&) = delete;

    bool ready() const { return ready_; }

private:
    bool ready_;
};

struct Header {
    PictureType type;
    vips::VImage image; // header only; pixels are decoded on demand
};

std::optional<Header> acceptedHeader(PictureType type, vips::VImage image, const PictureByteReader& read);

// Checks everything that can be known without decoding pixels.
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes)
{
    const std::optional<PictureType> type = sniffPictureType(bytes);
    if (!type)
        return std::nullopt;
    const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
    if (loader == nullptr || std::strcmp(loader, decoderFor(*type).bufferLoader) != 0)
        return std::nullopt;
    return acceptedHeader(
        *type, vips::VImage::new_from_buffer(bytes.data(), bytes.size(), ""), readerOf(bytes));
}

bool isWithinLimits(PictureType type, std::int64_t width, std::int64_t height, const PictureByteReader& read)
{
    if (width < 1 || height < 1)
        return false;
    if (width * height <= maxPixelCount)
        return true;
    return width <= maxPixelSide && height <= maxPixelSide && decodesInRows(type, read);
}

// The checks of a header that the loader of the sniffed type has read; read gives the file's bytes
// for what vips does not tell from a header.
std::optional<Header> acceptedHeader(PictureType type, vips::VImage image, const PictureByteReader& read)
{
    if (!isWithinLimits(type, image.width(), image.height(), read))
        return std::nullopt;
    // The HEIF decoder also opens AVIF and other codings that only claim to be HEIC.
    if (type == PictureType::heic
        && (image.get_typeof("heif-compression") != VIPS_TYPE_REF_STRING
            || std::strcmp(image.get_string("heif-compression"), "hevc") != 0))
        return std::nullopt;
    return Header {type, image};
}

// Enough of a file's start to sniff any accepted type: a HEIC names its items in the boxes after
// its file type box, the others within their first bytes.
constexpr std::size_t sniffedFileBytes = 64 * 1024;
constexpr std::size_t sniffedFileBytesWithoutBoxes = 64;

// Only the loader of the sniffed type runs, on a source over the open file, and it reads no more
// than the header takes.
std::optional<Header> readFileHeader(int fd)
{
    std::vector<std::uint8_t> start(sniffedFileBytesWithoutBoxes);
    ssize_t count = ::pread(fd, start.data(), start.size(), 0);
    if (count >= 8 && std::memcmp(start.data() + 4, "ftyp", 4) == 0) {
        start.resize(sniffedFileBytes);
        count = ::pread(fd, start.data(), start.size(), 0);
    }
    if (count <= 0)
        return std::nullopt;
    start.resize(static_cast<std::size_t>(count));
    const std::optional<PictureType> type = sniffPictureType(start);
    if (!type)
        return std::nullopt;
    const vips::VSource source = vips::VSource::new_from_descriptor(fd);
    vips::VImage image;
    vips::VImage::call(
        decoderFor(*type).sourceOperation, vips::VImage::option()->set("source", source)->set("out", &image));
    return acceptedHeader(*type, image, [fd](std::uint64_t offset, std::span<std::uint8_t> into) {
        const ssize_t count = ::pread(fd, into.data(), into.size(), static_cast<off_t>(offset));
        return count > 0 ? static_cast<std::size_t>(count) : std::size_t(0);
    });
}

// Colour pictures become 8-bit sRGB, grey ones 8-bit grey, alpha kept.
vips::VImage toEightBit(vips::VImage image)
{
    const VipsInterpretation interpretation = image.interpretation();
    if (interpretation == VIPS_INTERPRETATION_GREY16)
        image = image.colourspace(VIPS_INTERPRETATION_B_W);
    else if (interpretation != VIPS_INTERPRETATION_sRGB && interpretation != VIPS_INTERPRETATION_B_W)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
}

struct BlobRelease {
    void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};

// Pixels decoded outside vips, carrying the header's colour profile and orientation so that the
// thumbnail treats them as it would the file.
vips::VImage imageOf(ScaledJPEG& scaled, const vips::VImage& header)
{
    vips::VImage image = vips::VImage::new_from_memory(scaled.pixels.data(), scaled.pixels.size(),
        scaled.width, scaled.height, scaled.bands, VIPS_FORMAT_UCHAR)
                             .copy(vips::VImage::option()->set("interpretation",
                                 scaled.bands == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
    for (const char* field : {VIPS_META_ICC_NAME, VIPS_META_ORIENTATION}) {
        GValue value = G_VALUE_INIT;
        if (vips_image_get(header.get_image(), field, &value) == 0) {
            vips_image_set(image.get_image(), field, &value);
            g_value_unset(&value);
        }
    }
    return image;
}

// Scales and turns upright in one step, decoding no more than the scale needs; throws when the
// pixels do not decode.
vips::VImage makeUprightThumbnail(
    const Header& header, std::span<const std::uint8_t> bytes, std::int64_t maxSide)
{
    const int side = static_cast<int>(std::min(maxSide, largestThumbnailSide));
    // A picture without a profile is taken as sRGB already; converting it to sRGB once more through
    // the colour engine costs a fifth of a preview and tints its whites.
    const bool hasProfile = header.image.get_typeof(VIPS_META_ICC_NAME) != 0;
    const auto options = [side, hasProfile] {
        vips::VOption* options = vips::VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN);
        return hasProfile ? options->set("export_profile", "srgb") : options;
    };
    vips::VImage thumbnail;
    std::optional<ScaledJPEG> scaled;
    if (header.type == PictureType::jpeg && (scaled = decodeScaledJPEG(bytes, side))) {
        thumbnail = imageOf(*scaled, header.image).thumbnail_image(side, options());
    } else if (header.type == PictureType::heic) {
        // Scaling the file itself would use the thumbnail embedded in it, which may not match the picture.
        const vips::VImage full
            = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "thumbnail=false,fail_on=error");
        thumbnail = full.thumbnail_image(side, options());
    } else {
        // The thumbnail ignores its own fail_on; only the loader's option string makes damage an error.
        const std::unique_ptr<VipsBlob, BlobRelease> blob(vips_blob_new(nullptr, bytes.data(), bytes.size()));
        thumbnail = vips::VImage::thumbnail_buffer(
            blob.get(), side, options()->set("option_string", "fail_on=error"));
    }
    return toEightBit(thumbnail).copy_memory();
}

std::optional<vips::VImage> thumbnailOf(std::span<const std::uint8_t> bytes, std::int64_t maxSide)
{
    if (maxSide < 1)
        return std::nullopt;
    const std::optional<Header> header = readHeader(bytes);
    if (!header)
        return std::nullopt;
    return makeUprightThumbnail(*header, bytes, maxSide);
}

struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};

std::vector<std::uint8_t> encode(const vips::VImage& image, const char* suffix, vips::VOption* options)
{
    void* buffer = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(suffix, &buffer, &size, options);
    const std::unique_ptr<void, GFree> owned(buffer);
    const auto* begin = static_cast<const std::uint8_t*>(buffer);
    return std::vector<std::uint8_t>(begin, begin + size);
}

DecodedPicture decode(vips::VImage image)
{
    if (image.interpretation() == VIPS_INTERPRETATION_B_W)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    DecodedPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.hasAlpha = image.bands() == 4;
    std::size_t size = 0;
    const std::unique_ptr<void, GFree> memory(image.write_to_memory(&size));
    const auto* begin = static_cast<const std::uint8_t*>(memory.get());
    picture.pixels.assign(begin, begin + size);
    return picture;
}

std::optional<Preview> previewOf(std::span<const std::uint8_t> bytes, std::int64_t maxPixelSize)
{
    const std::optional<vips::VImage> thumbnail = thumbnailOf(bytes, maxPixelSize);
    if (!thumbnail)
        return std::nullopt;
    // Metadata goes: it may hold a location, and the pixels are already upright.
    Preview preview;
    if (thumbnail->has_alpha()) {
        preview.data = encode(*thumbnail, ".png", vips::VImage::option()->set("strip", true));
        preview.mimeType = "image/png";
    } else {
        preview.data
            = encode(*thumbnail, ".jpg", vips::VImage::option()->set("strip", true)->set("Q", jpegQuality));
        preview.mimeType = "image/jpeg";
    }
    preview.width = thumbnail->width();
    preview.height = thumbnail->height();
    return preview;
}

// The header alone proves little: a tiny thumbnail shows that the pixels decode too. Throws when
// they do not.
void requireDecodable(const Header& header, std::span<const std::uint8_t> bytes)
{
    makeUprightThumbnail(header, bytes, 16);
}

bool isUprightHeader(const Header& header)
{
    return header.image.get_typeof(VIPS_META_ORIENTATION) != G_TYPE_INT
        || header.image.get_int(VIPS_META_ORIENTATION) == 1;
}

std::optional<Exportable> exportableOf(std::span<const std::uint8_t> bytes, std::int64_t maxPixelSize)
{
    const std::optional<Header> header = readHeader(bytes);
    if (!header)
        return std::nullopt;
    const std::string& extension = extensionByType().at(header->type);
    const std::int64_t width = header->image.width();
    const std::int64_t height = header->image.height();
    const auto passThrough = std::find_if(passThroughTypes.begin(), passThroughTypes.end(),
        [&](const PassThroughType& type) { return type.fileExtension == extension; });
    if (passThrough != passThroughTypes.end() && std::max(width, height) <= maxPixelSize
        && isUprightHeader(*header)) {
        requireDecodable(*header, bytes);
        return Exportable {std::vector<std::uint8_t>(bytes.begin(), bytes.end()), extension,
            std::string(passThrough->mimeType), width, height};
    }
    // Re-encoding decodes every pixel it needs and fails when they do not decode, so no test
    // decode comes first: on a large picture that would double the work.
    std::optional<Preview> preview = previewOf(bytes, maxPixelSize);
    if (!preview)
        return std::nullopt;
    std::string exportedExtension = preview->mimeType == "image/png" ? "png" : "jpg";
    return Exportable {std::move(preview->data), std::move(exportedExtension), std::move(preview->mimeType),
        preview->width, preview->height};
}

} // namespace

const std::map<PictureType, std::string>& extensionByType()
{
    static const std::map<PictureType, std::string> table {
        {PictureType::png, "png"},
        {PictureType::jpeg, "jpg"},
        {PictureType::gif, "gif"},
        {PictureType::heic, "heic"},
        {PictureType::webp, "webp"},
        {PictureType::tiff, "tiff"},
    };
    return table;
}

std::optional<Info> inspect(std::span<const std::uint8_t> bytes)
{
    const VipsCall call;
    if (!call.ready())
        return std::nullopt;
    try {
        const std::optional<Header> header = readHeader(bytes);
        if (!header)
            return std::nullopt;
        requireDecodable(*header, bytes);
        return Info {extensionByType().at(header->type), header->image.width(), header->image.height()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Info> inspectFileHeader(const std::filesystem::path& path)
{
    const VipsCall call;
    if (!call.ready())
        return std::nullopt;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status { };
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    try {
        const std::optional<Header> header = readFileHeader(file.get());
        if (!header)
            return std::nullopt;
        return Info {extensionByType().at(header->type), header->image.width(), header->image.height()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<DecodedPicture> makeThumbnail(const PictureSource& source, std::int64_t maxPixelSize)
{
    const VipsCall call;
    if (!call.ready())
        return std::nullopt;
    try {
        const std::optional<vips::VImage> thumbnail = thumbnailOf(source.bytes(), maxPixelSize);
        if (!thumbnail)
            return std::nullopt;
        return decode(*thumbnail);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<DecodedPicture> makeFileThumbnail(const std::filesystem::path& path, std::int64_t maxPixelSize)
{
    const std::optional<PictureSource> source = PictureSource::fromFile(path);
    if (!source)
        return std::nullopt;
    return makeThumbnail(*source, maxPixelSize);
}

std::optional<Preview> makePreview(std::span<const std::uint8_t> bytes, std::int64_t maxPixelSize)
{
    const VipsCall call;
    if (!call.ready())
        return std::nullopt;
    try {
        return previewOf(bytes, maxPixelSize);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isUpright(std::span<const std::uint8_t> bytes)
{
    const VipsCall call;
    if (!call.ready())
        return true;
    try {
        const std::optional<Header> header = readHeader(bytes);
        return !header || isUprightHeader(*header);
    } catch (const std::exception&) {
        return true;
    }
}

std::optional<Exportable> makeExportable(std::span<const std::uint8_t> bytes, std::int64_t maxPixelSize)
{
    const VipsCall call;
    if (!call.ready())
        return std::nullopt;
    try {
        return exportableOf(bytes, maxPixelSize);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vellory::ImageSupport

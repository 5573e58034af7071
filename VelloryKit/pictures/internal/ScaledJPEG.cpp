#include "pictures/internal/ScaledJPEG.h"

#include <algorithm>
#include <csetjmp>

// clang-format off
#include <cstdio> // before jpeglib.h, which uses FILE without declaring it
#include <jpeglib.h>
// clang-format on

namespace vellory {

namespace {

// The scaled picture is held whole, so it is kept to at most 4096 pixels a side (48 MB); larger
// pictures are shrunk on load a band of rows at a time by vips.
constexpr std::int64_t maxScaledSide = 4096;

struct ErrorManager {
    jpeg_error_mgr base; // first, so that the decoder's pointer to it is a pointer to this
    std::jmp_buf resume;
};

// Errors and warnings alike abandon the decode: the decoder would otherwise exit the process, or
// go on to hand out grey rows for a damaged file.
[[noreturn]] void abandon(j_common_ptr decoder)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(decoder->err)->resume, 1);
}

void abandonOnWarning(j_common_ptr decoder, int level)
{
    if (level < 0)
        abandon(decoder);
}

// The decoder's 3/8 transform is exact; its 1/2 and 1/4 ones approximate and alias fine detail
// unless the resize after them shrinks by two or more, which is why vips shrinks no closer than that
// and a 24-megapixel preview was decoded whole. So 1/8 (an average of each block) serves only a
// picture at least sixteen times the size asked for, 3/8 one at least 8/3 times, and larger scales,
// whose exact transforms cost more than a full decode, none. 0 when no scale serves; the decoder
// rounds its size up.
int scaleFor(std::int64_t largerSide, std::int64_t minLargerSide)
{
    if (largerSide >= 16 * minLargerSide)
        return 1;
    const std::int64_t threeEighths = (3 * largerSide + 7) / 8;
    if (threeEighths >= minLargerSide && threeEighths <= maxScaledSide)
        return 3;
    return 0;
}

// The decoder and what it allocates, released however the decode ends.
struct Decoder {
    jpeg_decompress_struct state {};
    ErrorManager errors {};

    Decoder()
    {
        state.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = abandon;
        errors.base.emit_message = abandonOnWarning;
    }
    ~Decoder() { jpeg_destroy_decompress(&state); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// Only plain values live in this frame, so leaving it by longjmp from the decoder skips no
// destructor.
bool decode(Decoder& jpeg, std::span<const std::uint8_t> bytes, std::int64_t minLargerSide, ScaledJPEG& out)
{
    jpeg_decompress_struct& decoder = jpeg.state;
    if (setjmp(jpeg.errors.resume) != 0)
        return false;
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK)
        return false;
    if (decoder.jpeg_color_space != JCS_YCbCr && decoder.jpeg_color_space != JCS_GRAYSCALE
        && decoder.jpeg_color_space != JCS_RGB)
        return false;
    const int eighths = scaleFor(std::max(decoder.image_width, decoder.image_height), minLargerSide);
    if (eighths == 0)
        return false;
    decoder.out_color_space = decoder.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    decoder.scale_num = static_cast<unsigned int>(eighths);
    decoder.scale_denom = 8;
    jpeg_start_decompress(&decoder);
    out.width = static_cast<int>(decoder.output_width);
    out.height = static_cast<int>(decoder.output_height);
    out.bands = decoder.output_components;
    const std::size_t stride = std::size_t(out.width) * std::size_t(out.bands);
    out.pixels.resize(stride * std::size_t(out.height));
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = out.pixels.data() + stride * decoder.output_scanline;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    return true;
}

} // namespace

std::optional<ScaledJPEG> decodeScaledJPEG(std::span<const std::uint8_t> bytes, std::int64_t minLargerSide)
{
    if (minLargerSide < 1)
        return std::nullopt;
    Decoder decoder;
    ScaledJPEG out;
    if (!decode(decoder, bytes, minLargerSide, out))
        return std::nullopt;
    return out;
}

} // namespace vellory

#include "platform/text/Text.h"
#include "platform/text/internal/TextICU.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

namespace vellory::text {

namespace {

const icu::Normalizer2& nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    throwIfFailed(status, "load the NFC normalizer");
    return *normalizer;
}

bool isNFC(const icu::Normalizer2& normalizer, std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const bool normalized
        = normalizer.isNormalizedUTF8(icu::StringPiece(text.data(), icuLength(text.size())), status);
    throwIfFailed(status, "check a text's normalization");
    return normalized;
}

} // namespace

std::string nfc(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    nfcNormalizer().normalizeUTF8(
        0, icu::StringPiece(text.data(), icuLength(text.size())), sink, nullptr, status);
    throwIfFailed(status, "normalize a text");
    return out;
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // NFC is unique for each class of equivalent strings, so two different strings already in NFC
    // (as nearly all text is) are not equivalent, and nothing needs to be normalized.
    const icu::Normalizer2& normalizer = nfcNormalizer();
    if (isNFC(normalizer, a) && isNFC(normalizer, b))
        return false;
    return nfc(a) == nfc(b);
}

} // namespace vellory::text

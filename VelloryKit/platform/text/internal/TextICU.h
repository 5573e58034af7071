#pragma once

// The ICU plumbing shared by the text helpers' implementations; never included by a public header,
// so ICU stays a private dependency of the library.

#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellory::text {

// ICU indexes text with 32-bit integers; longer text cannot be measured and must not be truncated.
inline std::int32_t icuLength(std::size_t length)
{
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("The text is too long to be measured (more than 2 GiB).");
    return static_cast<std::int32_t>(length);
}

inline void throwIfFailed(UErrorCode status, const char* what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(
            std::string("Unicode text support failed to ") + what + ": " + u_errorName(status) + ".");
}

// Text seen through ICU's UText without copying it. Over UTF-8 its indexes are byte indexes; over
// UTF-16 they are code-unit indexes.
class ICUText {
public:
    explicit ICUText(std::string_view utf8)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&text_, utf8.data(), icuLength(utf8.size()), &status);
        throwIfFailed(status, "open a text");
    }
    explicit ICUText(std::u16string_view utf16)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&text_, utf16.data(), icuLength(utf16.size()), &status);
        throwIfFailed(status, "open a text");
    }
    ~ICUText() { utext_close(&text_); }
    ICUText(const ICUText&) = delete;
    ICUText& operator=(const ICUText&) = delete;

    UText* get() { return &text_; }

private:
    UText text_ = UTEXT_INITIALIZER;
};

// Break iterators of the root locale, one of each kind per thread: an iterator holds its position,
// so it cannot be shared, and creating one parses its rules while cloning a prototype is cheap.
icu::BreakIterator& characterBreaks();
icu::BreakIterator& wordBreaks();
void attach(icu::BreakIterator& iterator, ICUText& text);

// Whether the code point is a grapheme cluster of its own whatever stands next to it, CR LF aside
// (grapheme-break property Other or Control). That holds for most prose (Latin, Greek, Cyrillic,
// CJK, precomposed accents), which can then be split without the break rules; combining marks, ZWJ,
// Hangul jamo, regional indicators and the like need them.
bool standsAloneAsCluster(UChar32 c);

} // namespace vellory::text

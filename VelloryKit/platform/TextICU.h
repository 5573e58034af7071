#pragma once

// The ICU plumbing shared by the text helpers' implementations; never included by a public header,
// so ICU stays a private dependency of the library.

#include <unicode/utext.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellory::text {

// ICU indexes text with 32-bit integers; longer text cannot be measured and must not be truncated.
inline std::int32_t icuLength(std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("The text is too long to be measured (more than 2 GiB).");
    return static_cast<std::int32_t>(text.size());
}

inline void throwIfFailed(UErrorCode status, const char* what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(
            std::string("Unicode text support failed to ") + what + ": " + u_errorName(status) + ".");
}

// UTF-8 text seen through ICU's UText without converting it; indexes are byte indexes.
class UTF8Text {
public:
    explicit UTF8Text(std::string_view text)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&text_, text.data(), icuLength(text), &status);
        throwIfFailed(status, "open a text");
    }
    ~UTF8Text() { utext_close(&text_); }
    UTF8Text(const UTF8Text&) = delete;
    UTF8Text& operator=(const UTF8Text&) = delete;

    UText* get() { return &text_; }

private:
    UText text_ = UTEXT_INITIALIZER;
};

} // namespace vellory::text

#include "platform/Text.h"
#include "platform/TextICU.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

namespace vellory::text {

namespace {

using BreakIteratorFactory = icu::BreakIterator* (*)(const icu::Locale&, UErrorCode&);

std::unique_ptr<icu::BreakIterator> makePrototype(BreakIteratorFactory create, const char* what)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(create(icu::Locale::getRoot(), status));
    throwIfFailed(status, what);
    return iterator;
}

// Creating a break iterator loads and parses its rules; cloning one is cheap. Each thread keeps a
// clone of a shared prototype, since an iterator holds its position and cannot be shared.
icu::BreakIterator& characterBreaks()
{
    static const auto prototype
        = makePrototype(&icu::BreakIterator::createCharacterInstance, "create a character break iterator");
    thread_local const std::unique_ptr<icu::BreakIterator> iterator(prototype->clone());
    return *iterator;
}

icu::BreakIterator& wordBreaks()
{
    static const auto prototype
        = makePrototype(&icu::BreakIterator::createWordInstance, "create a word break iterator");
    thread_local const std::unique_ptr<icu::BreakIterator> iterator(prototype->clone());
    return *iterator;
}

void attach(icu::BreakIterator& iterator, UTF8Text& text)
{
    UErrorCode status = U_ZERO_ERROR;
    iterator.setText(text.get(), status);
    throwIfFailed(status, "read a text");
}

bool isASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::size_t graphemeBoundaryAtOrBefore(std::string_view utf8, std::size_t byteIndex)
{
    if (byteIndex == 0 || byteIndex >= utf8.size())
        return std::min(byteIndex, utf8.size());
    UTF8Text text(utf8);
    // ICU moves an index inside a code point (or an ill-formed sequence) back to where it starts.
    utext_setNativeIndex(text.get(), static_cast<std::int64_t>(byteIndex));
    const auto start = static_cast<std::int32_t>(utext_getNativeIndex(text.get()));
    icu::BreakIterator& iterator = characterBreaks();
    attach(iterator, text);
    if (iterator.isBoundary(start))
        return static_cast<std::size_t>(start);
    return static_cast<std::size_t>(iterator.preceding(start));
}

std::int64_t graphemeCount(std::string_view utf8)
{
    // Among ASCII characters only CR LF joins into one cluster.
    if (isASCII(utf8)) {
        std::int64_t count = static_cast<std::int64_t>(utf8.size());
        for (std::size_t i = 1; i < utf8.size(); ++i)
            count -= utf8[i - 1] == '\r' && utf8[i] == '\n';
        return count;
    }
    UTF8Text text(utf8);
    icu::BreakIterator& iterator = characterBreaks();
    attach(iterator, text);
    std::int64_t count = 0;
    while (iterator.next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

std::int64_t countWords(std::string_view utf8)
{
    if (utf8.empty())
        return 0;
    UTF8Text text(utf8);
    icu::BreakIterator& iterator = wordBreaks();
    attach(iterator, text);
    std::int64_t count = 0;
    // The rule status tells a word (letters, numbers, kana, ideographs) from the runs of spaces and
    // punctuation between words.
    while (iterator.next() != icu::BreakIterator::DONE)
        count += iterator.getRuleStatus() >= UBRK_WORD_NONE_LIMIT;
    return count;
}

} // namespace vellory::text

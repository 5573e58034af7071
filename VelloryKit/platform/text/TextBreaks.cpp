#include "platform/text/Text.h"
#include "platform/text/internal/TextICU.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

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

} // namespace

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

void attach(icu::BreakIterator& iterator, ICUText& text)
{
    UErrorCode status = U_ZERO_ERROR;
    iterator.setText(text.get(), status);
    throwIfFailed(status, "read a text");
}

bool standsAloneAsCluster(UChar32 c)
{
    if (c < 0x80)
        return true;
    const auto property = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return property == U_GCB_OTHER || property == U_GCB_CONTROL;
}

namespace {

// Text whose code points all stand alone is counted in one pass over them; -1 when a code point
// could join a cluster and the break rules must decide.
std::int64_t clusterCountOfSimpleText(std::string_view utf8)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::int64_t count = 0;
    UChar32 previous = 0;
    for (std::size_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, n, c);
        if (!standsAloneAsCluster(c))
            return -1;
        count += !(previous == '\r' && c == '\n');
        previous = c;
    }
    return count;
}

} // namespace

std::size_t graphemeBoundaryAtOrBefore(std::string_view utf8, std::size_t byteIndex)
{
    if (byteIndex == 0 || byteIndex >= utf8.size())
        return std::min(byteIndex, utf8.size());
    ICUText text(utf8);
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
    if (const std::int64_t count = clusterCountOfSimpleText(utf8); count >= 0)
        return count;
    // The break rules run faster over UTF-16 than through ICU's UTF-8 adapter, conversion included;
    // only the boundary search above, which must answer in bytes, reads the UTF-8 directly.
    const std::u16string utf16 = toUTF16(utf8);
    ICUText text(utf16);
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
    const std::u16string utf16 = toUTF16(utf8);
    ICUText text(utf16);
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

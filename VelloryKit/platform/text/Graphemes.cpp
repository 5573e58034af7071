#include "platform/text/Graphemes.h"

#include "platform/text/Text.h"
#include "platform/text/internal/TextICU.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace vellory::graphemes {

namespace {

// U+FFFD is left to the break rules, since it may stand for ill-formed bytes that only they see
// consistently.
bool standsAlone(UChar32 c)
{
    return c != 0xFFFD && text::standsAloneAsCluster(c);
}

const std::uint8_t* bytes(std::string_view utf8)
{
    return reinterpret_cast<const std::uint8_t*>(utf8.data());
}

UChar32 codePointAt(std::string_view utf8, std::size_t& index)
{
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes(utf8), index, utf8.size(), c);
    return c;
}

UChar32 codePointBefore(std::string_view utf8, std::size_t& index)
{
    // ICU's backward step takes a 32-bit index; the text was measured when it was opened or stepped.
    auto position = static_cast<std::int32_t>(index);
    UChar32 c;
    U8_PREV_OR_FFFD(bytes(utf8), 0, position, c);
    index = static_cast<std::size_t>(position);
    return c;
}

class AttachedText {
public:
    explicit AttachedText(std::string_view utf8)
        : text_(utf8)
    {
        text::attach(iterator_, text_);
    }
    icu::BreakIterator& iterator() { return iterator_; }

private:
    text::ICUText text_;
    icu::BreakIterator& iterator_ = text::characterBreaks();
};

std::size_t forwardByRules(std::string_view utf8, std::size_t boundary, std::int64_t count)
{
    AttachedText text(utf8);
    std::int32_t position = static_cast<std::int32_t>(boundary);
    for (; count > 0 && static_cast<std::size_t>(position) < utf8.size(); --count)
        position = text.iterator().following(position);
    return static_cast<std::size_t>(position);
}

std::size_t backwardByRules(std::string_view utf8, std::size_t boundary, std::int64_t count)
{
    AttachedText text(utf8);
    std::int32_t position = static_cast<std::int32_t>(boundary);
    for (; count > 0 && position > 0; --count)
        position = text.iterator().preceding(position);
    return static_cast<std::size_t>(position);
}

// Whether every byte of the range is ASCII other than a carriage return. Each such byte is a
// cluster of its own, whatever stands around it: only a carriage return joins the line feed after it.
bool isPlainASCII(std::string_view utf8, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        const auto c = bytes(utf8)[i];
        if (c >= 0x80 || c == '\r')
            return false;
    }
    return true;
}

} // namespace

std::vector<std::size_t> boundaries(std::string_view utf8)
{
    std::vector<std::size_t> result {0};
    if (utf8.empty())
        return result;
    bool simple = true;
    UChar32 previous = 0;
    for (std::size_t i = 0; i < utf8.size() && simple;) {
        const std::size_t start = i;
        const UChar32 c = codePointAt(utf8, i);
        simple = standsAlone(c);
        if (start > 0 && !(previous == '\r' && c == '\n'))
            result.push_back(start);
        previous = c;
    }
    if (simple) {
        result.push_back(utf8.size());
        return result;
    }

    // The break rules run faster over UTF-16 than through the UTF-8 adapter; their UTF-16 boundaries
    // are mapped back to bytes by walking both encodings in step.
    result.assign(1, 0);
    const std::u16string utf16 = text::toUTF16(utf8);
    text::ICUText text(utf16);
    icu::BreakIterator& iterator = text::characterBreaks();
    text::attach(iterator, text);
    std::size_t byte = 0;
    std::int32_t unit = 0;
    for (std::int32_t next = iterator.next(); next != icu::BreakIterator::DONE; next = iterator.next()) {
        while (unit < next) {
            unit += U16_LENGTH(codePointAt(utf8, byte));
        }
        result.push_back(byte);
    }
    return result;
}

std::size_t forward(std::string_view utf8, std::size_t boundary, std::int64_t count)
{
    // Plain ASCII up to the byte after the last step: one cluster a byte.
    if (count > 0 && boundary < utf8.size()) {
        const std::size_t end = std::min(utf8.size(), boundary + static_cast<std::size_t>(count) + 1);
        if (isPlainASCII(utf8, boundary, end))
            return std::min(utf8.size(), boundary + static_cast<std::size_t>(count));
    }
    std::size_t position = boundary;
    for (std::int64_t step = 0; step < count && position < utf8.size(); ++step) {
        std::size_t next = position;
        const UChar32 c = codePointAt(utf8, next);
        if (!standsAlone(c))
            return forwardByRules(utf8, position, count - step);
        if (next < utf8.size()) {
            std::size_t after = next;
            const UChar32 following = codePointAt(utf8, after);
            if (!standsAlone(following))
                return forwardByRules(utf8, position, count - step);
            if (c == '\r' && following == '\n')
                next = after;
        }
        position = next;
    }
    return position;
}

std::size_t backward(std::string_view utf8, std::size_t boundary, std::int64_t count)
{
    // Plain ASCII back to the byte before the last step: one cluster a byte.
    if (count > 0 && boundary > 0 && boundary <= utf8.size()) {
        const auto steps = static_cast<std::size_t>(count);
        const std::size_t start = boundary > steps ? boundary - steps - 1 : 0;
        if (isPlainASCII(utf8, start, boundary))
            return boundary > steps ? boundary - steps : 0;
    }
    std::size_t position = boundary;
    for (std::int64_t step = 0; step < count && position > 0; ++step) {
        std::size_t start = position;
        const UChar32 c = codePointBefore(utf8, start);
        if (!standsAlone(c))
            return backwardByRules(utf8, position, count - step);
        if (start > 0) {
            std::size_t before = start;
            const UChar32 preceding = codePointBefore(utf8, before);
            if (!standsAlone(preceding))
                return backwardByRules(utf8, position, count - step);
            if (preceding == '\r' && c == '\n')
                start = before;
        }
        position = start;
    }
    return position;
}

namespace {

// Whether two code points that stand alone meet at the index, which makes it a boundary without
// consulting the break rules.
bool isPlainBoundary(std::string_view utf8, std::size_t byteIndex)
{
    if ((bytes(utf8)[byteIndex] & 0xC0) == 0x80)
        return false;
    std::size_t after = byteIndex, before = byteIndex;
    const UChar32 next = codePointAt(utf8, after);
    const UChar32 previous = codePointBefore(utf8, before);
    return standsAlone(next) && standsAlone(previous) && !(previous == '\r' && next == '\n');
}

} // namespace

std::size_t boundaryAtOrBefore(std::string_view utf8, std::size_t byteIndex)
{
    if (byteIndex == 0 || byteIndex >= utf8.size())
        return std::min(byteIndex, utf8.size());
    return isPlainBoundary(utf8, byteIndex) ? byteIndex : text::graphemeBoundaryAtOrBefore(utf8, byteIndex);
}

std::size_t boundaryAtOrAfter(std::string_view utf8, std::size_t byteIndex)
{
    const std::size_t before = boundaryAtOrBefore(utf8, byteIndex);
    return before == byteIndex ? before : forward(utf8, before, 1);
}

} // namespace vellory::graphemes

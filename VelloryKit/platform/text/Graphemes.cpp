#include "platform/text/Graphemes.h"

#include "platform/text/Text.h"
#include "platform/text/internal/TextICU.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

namespace vellory::graphemes {

namespace {

// U+FFFD is left to the break rules, since it may stand for ill-formed bytes that only they see
// consistently.
bool standsAlone(UChar32 c)
{
    return c < 0x80 || (c != 0xFFFD && text::standsAloneAsCluster(c));
}

const std::uint8_t* bytes(std::string_view utf8)
{
    return reinterpret_cast<const std::uint8_t*>(utf8.data());
}

[[gnu::always_inline]] inline UChar32 codePointAt(std::string_view utf8, std::size_t& index)
{
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes(utf8), index, utf8.size(), c);
    return c;
}

[[gnu::always_inline]] inline UChar32 codePointBefore(std::string_view utf8, std::size_t& index)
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

// Whether the sixteen bytes at `at` are ASCII other than a carriage return: clusters of a byte each,
// as long as what stands around them allows.
[[gnu::always_inline]] inline bool isPlainASCIIBlock(const std::uint8_t* at)
{
    constexpr std::uint64_t everyByte = 0x0101010101010101ull;
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    std::uint64_t first, second;
    std::memcpy(&first, at, 8);
    std::memcpy(&second, at + 8, 8);
    const auto hasByte = [&](std::uint64_t word, std::uint8_t byte) {
        const std::uint64_t x = word ^ (everyByte * byte);
        return ((x - everyByte) & ~x & highBits) != 0;
    };
    return ((first | second) & highBits) == 0 && !hasByte(first, '\r') && !hasByte(second, '\r');
}

constexpr std::size_t plainBlock = 16;

// Whether every byte of the range is ASCII other than a carriage return. Each such byte is a
// cluster of its own, whatever stands around it: only a carriage return joins the line feed after it.
bool isPlainASCII(std::string_view utf8, std::size_t from, std::size_t to)
{
    for (; from + plainBlock <= to; from += plainBlock)
        if (!isPlainASCIIBlock(bytes(utf8) + from))
            return false;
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
    // Each code point is read once: the one after a step is the next step's.
    std::size_t position = boundary;
    std::size_t next = position;
    UChar32 c = 0;
    bool read = false;
    for (std::int64_t step = 0; step < count && position < utf8.size(); ++step) {
        // Sixteen such bytes before ASCII or the end: sixteen steps.
        if (count - step >= static_cast<std::int64_t>(plainBlock) && position + plainBlock <= utf8.size()
            && isPlainASCIIBlock(bytes(utf8) + position)
            && (position + plainBlock == utf8.size() || bytes(utf8)[position + plainBlock] < 0x80)) {
            position += plainBlock;
            step += plainBlock - 1;
            read = false;
            continue;
        }
        // ASCII other than a carriage return, before ASCII or the end: a cluster of its byte.
        const std::uint8_t byte = bytes(utf8)[position];
        if (byte < 0x80 && byte != '\r'
            && (position + 1 == utf8.size() || bytes(utf8)[position + 1] < 0x80)) {
            ++position;
            read = false;
            continue;
        }
        if (!read) {
            next = position;
            c = codePointAt(utf8, next);
        }
        read = false;
        if (!standsAlone(c))
            return forwardByRules(utf8, position, count - step);
        std::size_t after = next;
        UChar32 following = 0;
        if (next < utf8.size()) {
            following = codePointAt(utf8, after);
            if (!standsAlone(following))
                return forwardByRules(utf8, position, count - step);
            if (c == '\r' && following == '\n')
                next = after;
            else
                read = true;
        }
        position = next;
        if (read) {
            c = following;
            next = after;
        }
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
    // Each code point is read once: the one before a step is the next step's.
    std::size_t position = boundary;
    std::size_t start = position;
    UChar32 c = 0;
    bool read = false;
    for (std::int64_t step = 0; step < count && position > 0; ++step) {
        // Sixteen such bytes after ASCII other than a carriage return, or after the start: sixteen
        // steps.
        if (count - step >= static_cast<std::int64_t>(plainBlock) && position >= plainBlock
            && isPlainASCIIBlock(bytes(utf8) + position - plainBlock)
            && (position == plainBlock
                || (bytes(utf8)[position - plainBlock - 1] < 0x80
                    && bytes(utf8)[position - plainBlock - 1] != '\r'))) {
            position -= plainBlock;
            step += plainBlock - 1;
            read = false;
            continue;
        }
        // ASCII after ASCII or the start, other than a line feed after a carriage return: a cluster
        // of its byte.
        const std::uint8_t byte = bytes(utf8)[position - 1];
        const std::uint8_t previous = position > 1 ? bytes(utf8)[position - 2] : 0;
        if (byte < 0x80 && previous < 0x80 && !(byte == '\n' && previous == '\r')) {
            --position;
            read = false;
            continue;
        }
        if (!read) {
            start = position;
            c = codePointBefore(utf8, start);
        }
        read = false;
        if (!standsAlone(c))
            return backwardByRules(utf8, position, count - step);
        std::size_t before = start;
        UChar32 preceding = 0;
        if (start > 0) {
            preceding = codePointBefore(utf8, before);
            if (!standsAlone(preceding))
                return backwardByRules(utf8, position, count - step);
            if (preceding == '\r' && c == '\n')
                start = before;
            else
                read = true;
        }
        position = start;
        if (read) {
            c = preceding;
            start = before;
        }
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

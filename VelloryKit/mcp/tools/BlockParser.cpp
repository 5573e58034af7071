#include "mcp/tools/BlockParser.h"

#include "platform/text/Text.h"

#include <unicode/utf8.h>

#include <array>
#include <cstring>

namespace vellory::BlockParser {

namespace {

// Where a scene-break marker can start in a chunk. The remainder after a heading line is tested
// again and again, so the test for every suffix is answered from one pass over the chunk: the
// suffix from p is a marker when it holds only white space and one marker character c, three or
// more times, that is when p lies in [from, to].
class SceneBreakSuffixes {
public:
    explicit SceneBreakSuffixes(std::string_view text)
    {
        std::array<std::size_t, 3> lastStarts {};
        std::size_t count = 0;
        std::size_t previousEnd = 0;
        UChar32 marker = -1;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        const auto length = static_cast<std::int64_t>(text.size());
        std::int64_t index = 0;
        while (index < length) {
            const auto start = static_cast<std::size_t>(index);
            UChar32 c;
            U8_NEXT(bytes, index, length, c);
            if (c >= 0 && text::isWhiteSpace(static_cast<char32_t>(c)))
                continue;
            if (c != marker) {
                marker = c;
                from_ = previousEnd;
                count = 0;
            }
            lastStarts[count % 3] = start;
            ++count;
            previousEnd = static_cast<std::size_t>(index);
        }
        valid_ = count >= 3 && (marker == '*' || marker == '-' || marker == '#');
        if (valid_)
            to_ = lastStarts[count % 3];
    }

    bool startsAt(std::size_t position) const { return valid_ && position >= from_ && position <= to_; }

private:
    bool valid_ = false;
    std::size_t from_ = 0;
    std::size_t to_ = 0;
};

bool isBlankLine(std::string_view line)
{
    return text::trimWhitespace(line).empty();
}

// The text with every "\r\n" and lone "\r" as "\n"; text without a carriage return is not copied.
class LineEnds {
public:
    explicit LineEnds(std::string_view text)
        : view_(text)
    {
        if (text.find('\r') == std::string_view::npos)
            return;
        normalized_.reserve(text.size());
        std::size_t start = 0;
        for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', start)) {
            normalized_.append(text.substr(start, cr - start));
            normalized_.push_back('\n');
            start = cr + 1 < text.size() && text[cr + 1] == '\n' ? cr + 2 : cr + 1;
        }
        normalized_.append(text.substr(start));
        view_ = normalized_;
    }
    LineEnds(const LineEnds&) = delete;
    LineEnds& operator=(const LineEnds&) = delete;

    std::string_view text() const { return view_; }

private:
    std::string normalized_;
    std::string_view view_;
};

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Views into the normalized text; runs of lines are contiguous there, so a chunk needs no joining.
std::vector<std::string_view> chunkViews(std::string_view normalized)
{
    const std::string_view text = text::trimWhitespaceAndNewlines(normalized);
    const std::vector<std::string_view> lines = splitLines(text);
    bool anyBlank = false;
    for (std::string_view line : lines)
        anyBlank = anyBlank || isBlankLine(line);

    std::vector<std::string_view> chunks;
    const auto add = [&](std::string_view chunk) {
        chunk = text::trimWhitespaceAndNewlines(chunk);
        if (!chunk.empty())
            chunks.push_back(chunk);
    };
    if (!anyBlank) {
        for (std::string_view line : lines)
            add(line);
        return chunks;
    }
    const char* runStart = nullptr;
    const char* runEnd = nullptr;
    for (std::string_view line : lines) {
        if (isBlankLine(line)) {
            if (runStart)
                add(std::string_view(runStart, static_cast<std::size_t>(runEnd - runStart)));
            runStart = nullptr;
            continue;
        }
        if (!runStart)
            runStart = line.data();
        runEnd = line.data() + line.size();
    }
    if (runStart)
        add(std::string_view(runStart, static_cast<std::size_t>(runEnd - runStart)));
    return chunks;
}

bool isQuote(std::string_view chunk)
{
    for (std::size_t start = 0;; ++start) {
        if (chunk.substr(start, 1) != ">")
            return false;
        start = chunk.find('\n', start);
        if (start == std::string_view::npos)
            return true;
    }
}

std::string quoteText(std::string_view chunk)
{
    std::string text;
    text.reserve(chunk.size());
    bool first = true;
    for (std::string_view line : splitLines(chunk)) {
        if (!first)
            text.push_back('\n');
        first = false;
        line.remove_prefix(1);
        if (line.starts_with(' '))
            line.remove_prefix(1);
        text.append(line);
    }
    return text;
}

// A heading takes the chunk's first line and the rest is parsed again, here by a loop rather than
// by recursion, so a chunk of many heading lines costs neither stack nor repeated scans.
void appendChunkBlocks(std::string_view chunk, std::vector<Block>& blocks)
{
    std::optional<SceneBreakSuffixes> breaks;
    std::string_view rest = chunk;
    while (true) {
        const bool sceneBreak = breaks
            ? breaks->startsAt(static_cast<std::size_t>(rest.data() - chunk.data()))
            : isSceneBreak(rest);
        if (sceneBreak) {
            blocks.push_back(Block::make(BlockKind::sceneBreak));
            return;
        }
        const std::size_t lineEnd = rest.find('\n');
        if (auto heading = headingText(rest.substr(0, lineEnd))) {
            blocks.push_back(Block::make(BlockKind::heading, std::move(*heading)));
            if (lineEnd == std::string_view::npos)
                return;
            rest = text::trimWhitespaceAndNewlines(rest.substr(lineEnd + 1));
            if (rest.empty())
                return;
            if (!breaks)
                breaks.emplace(chunk);
            continue;
        }
        if (isQuote(rest))
            blocks.push_back(Block::make(BlockKind::quote, quoteText(rest)));
        else
            blocks.push_back(Block::make(BlockKind::paragraph, std::string(rest)));
        return;
    }
}

} // namespace

std::vector<Block> parse(std::string_view text)
{
    const LineEnds normalized(text);
    std::vector<Block> blocks;
    for (std::string_view chunk : chunkViews(normalized.text()))
        appendChunkBlocks(chunk, blocks);
    return blocks;
}

std::vector<std::string> chunks(std::string_view text)
{
    const LineEnds normalized(text);
    std::vector<std::string> result;
    for (std::string_view chunk : chunkViews(normalized.text()))
        result.emplace_back(chunk);
    return result;
}

std::vector<Block> parseChunk(std::string_view chunk)
{
    std::vector<Block> blocks;
    appendChunkBlocks(chunk, blocks);
    return blocks;
}

bool isSceneBreak(std::string_view text)
{
    // Stops at the first character that rules a marker out, so prose answers at once.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    UChar32 marker = 0;
    std::int64_t count = 0;
    for (std::int64_t index = 0; index < length;) {
        UChar32 c;
        U8_NEXT(bytes, index, length, c);
        if (c >= 0 && text::isWhiteSpace(static_cast<char32_t>(c)))
            continue;
        if (marker == 0 && (c == '*' || c == '-' || c == '#'))
            marker = c;
        if (c != marker)
            return false;
        ++count;
    }
    return count >= 3;
}

std::optional<std::string> headingText(std::string_view line)
{
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == '#')
        ++hashes;
    if (hashes < 1 || hashes > 6)
        return std::nullopt;
    const std::string_view rest = line.substr(hashes);
    if (!rest.starts_with(' '))
        return std::nullopt;
    const std::string_view title = text::trimWhitespace(rest);
    if (title.empty())
        return std::nullopt;
    return std::string(title);
}

} // namespace vellory::BlockParser

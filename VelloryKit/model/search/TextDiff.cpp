/*
 * Splits two texts into tokens and works out which were kept, removed or added. diff sets aside
 * the shared start and end, hands the middles to compareMiddles or, when they are too large, to
 * removeThenAdd, and collects one list of operations. bridged and then merged turn that list into
 * segments. Tokens are views into the two input texts until merged copies them into strings, so
 * both texts must stay alive throughout.
 */
#include "model/search/TextDiff.h"

#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>

namespace vellory::TextDiff {

// Looser than the comparison inside diff: a composed and a decomposed "é" are equal here, while
// diff compares tokens by their bytes and reports such a pair as a change.
bool operator==(const Segment& a, const Segment& b)
{
    return a.kind == b.kind && text::canonicallyEqual(a.text, b.text);
}

namespace {

enum class CharacterClass { wordCharacter, apostrophe, whitespace, other };

// A character is classed by its first code point.
CharacterClass classOf(std::string_view character)
{
    std::size_t index = 0;
    UChar32 c;
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(character.data()), index, character.size(), c);
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE)
        return CharacterClass::wordCharacter;
    if (c == U'\'' || c == U'\u2019')
        return CharacterClass::apostrophe;
    if (text::isWhiteSpace(c))
        return CharacterClass::whitespace;
    return CharacterClass::other;
}

// The tokens cover the text without gaps or overlaps, which is what lets the segments be joined
// back into it. "don't go!" gives "don't", " ", "go" and "!".
std::vector<std::string_view> tokenize(std::string_view text)
{
    enum class Building { nothing, word, whitespace };
    std::vector<std::string_view> tokens;
    const std::vector<std::size_t> bounds = graphemes::boundaries(text);
    std::size_t tokenStart = 0;
    Building building = Building::nothing;
    const auto finish = [&](std::size_t end) {
        // Nothing is pending at the start of the text or right after a single-character token, and
        // no empty token may be added then.
        if (end > tokenStart)
            tokens.push_back(text.substr(tokenStart, end - tokenStart));
        tokenStart = end;
    };
    // Written as i + 1 so that an empty list of boundaries does not make the unsigned size wrap.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::size_t start = bounds[i], end = bounds[i + 1];
        CharacterClass characterClass = classOf(text.substr(start, end - start));
        // An apostrophe only continues a word and cannot begin one: "dogs'" is one token, while
        // "'tis" gives "'" and "tis".
        if (characterClass == CharacterClass::apostrophe)
            characterClass
                = building == Building::word ? CharacterClass::wordCharacter : CharacterClass::other;
        switch (characterClass) {
        case CharacterClass::wordCharacter:
            if (building != Building::word) {
                finish(start);
                building = Building::word;
            }
            break;
        case CharacterClass::whitespace:
            if (building != Building::whitespace) {
                finish(start);
                building = Building::whitespace;
            }
            break;
        default:
            // The first call closes the token in progress, the second adds this character by
            // itself, so "?!" becomes two tokens.
            finish(start);
            finish(end);
            building = Building::nothing;
            break;
        }
    }
    finish(text.size());
    return tokens;
}

struct Operation {
    Kind kind;
    std::string_view token;
};

// Tokens are compared as numbers: equal tokens of either text get the same number.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> numbered(
    std::span<const std::string_view> x, std::span<const std::string_view> y)
{
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    const auto number = [&](std::span<const std::string_view> tokens) {
        std::vector<std::uint32_t> result;
        result.reserve(tokens.size());
        // The map's size is the next free number and is used only for a token not seen before:
        // "a", " ", "a" become 0, 1, 0. Both texts go through the same map, which makes the
        // numbers comparable.
        for (const auto token : tokens)
            result.push_back(
                numbers.try_emplace(token, static_cast<std::uint32_t>(numbers.size())).first->second);
        return result;
    };
    auto first = number(x);
    return {std::move(first), number(y)};
}

void removeThenAdd(std::span<const std::string_view> x, std::span<const std::string_view> y,
    std::vector<Operation>& operations)
{
    for (const auto token : x)
        operations.push_back({Kind::removed, token});
    for (const auto token : y)
        operations.push_back({Kind::added, token});
}

void compareMiddles(std::span<const std::string_view> x, std::span<const std::string_view> y,
    std::vector<Operation>& operations)
{
    const std::size_t p = x.size(), q = y.size();
    if (p == 0 || q == 0)
        return removeThenAdd(x, y, operations);
    const auto [a, b] = numbered(x, y);
    // The longest common subsequence of every pair of suffixes, filled from the bottom-right corner.
    const std::size_t width = q + 1;
    // The extra row and column stay zero and stand for empty suffixes, so the fill below needs no
    // bounds checks. Two middles of 2,000 tokens take 2,001 × 2,001 cells of four bytes, about 16
    // MB.
    std::vector<std::int32_t> table((p + 1) * width, 0);
    for (std::size_t i = p; i-- > 0;) {
        std::int32_t* row = &table[i * width];
        const std::int32_t* below = row + width;
        for (std::size_t j = q; j-- > 0;)
            row[j] = a[i] == b[j] ? below[j + 1] + 1 : std::max(below[j], row[j + 1]);
    }
    std::size_t i = 0, j = 0;
    while (i < p && j < q) {
        // Equal heads can be paired at once, as some longest common subsequence always does so.
        if (a[i] == b[j]) {
            operations.push_back({Kind::same, x[i]});
            ++i;
            ++j;
        } else if (table[(i + 1) * width + j] < table[i * width + j + 1]) {
            operations.push_back({Kind::added, y[j++]});
        } else {
            // Ties come here, so a removal precedes its addition: for "red" against "blue" both
            // cells are 0, "red" is removed and "blue" is added by the call after the loop.
            operations.push_back({Kind::removed, x[i++]});
        }
    }
    // At least one side is used up by now, so this adds only what is left of the other.
    removeThenAdd(x.subspan(i), y.subspan(j), operations);
}

// A token that starts with whitespace is a whitespace run.
bool isWhitespaceOnly(std::string_view token)
{
    return classOf(token) == CharacterClass::whitespace;
}

// A lone whitespace token between two changes joins both sides of the change, so two replaced words
// read as one removal and one addition rather than four pieces.
std::vector<Operation> bridged(const std::vector<Operation>& operations)
{
    std::vector<Operation> result;
    result.reserve(operations.size());
    for (std::size_t k = 0; k < operations.size(); ++k) {
        const Operation& operation = operations[k];
        // Neighbours are looked up in the input and not in the result, so one bridge cannot set
        // off another. "old cat" to "new dog" keeps only the space; once it counts as both removed
        // and added, merged gives "old cat" and "new dog" as one segment each.
        const bool bridge = operation.kind == Kind::same && k > 0 && k + 1 < operations.size()
            && operations[k - 1].kind != Kind::same && operations[k + 1].kind != Kind::same
            && isWhitespaceOnly(operation.token);
        if (bridge) {
            result.push_back({Kind::removed, operation.token});
            result.push_back({Kind::added, operation.token});
        } else {
            result.push_back(operation);
        }
    }
    return result;
}

// Removed and added text is gathered side by side until an unchanged token comes, so a mixed run
// of changes ends as one removal followed by one addition. The order within each side is kept.
std::vector<Segment> merged(const std::vector<Operation>& operations)
{
    std::vector<Segment> segments;
    std::string unchanged, removed, added;
    const auto emit = [&](Kind kind, std::string& text) {
        if (!text.empty())
            segments.push_back({kind, std::move(text)});
        // A moved-from string has unspecified content, so it is emptied before it gathers the next
        // run.
        text.clear();
    };
    for (const auto& operation : operations) {
        switch (operation.kind) {
        case Kind::removed:
            emit(Kind::same, unchanged);
            removed += operation.token;
            break;
        case Kind::added:
            emit(Kind::same, unchanged);
            added += operation.token;
            break;
        case Kind::same:
            emit(Kind::removed, removed);
            emit(Kind::added, added);
            unchanged += operation.token;
            break;
        }
    }
    // Either the unchanged text or the two changed ones are empty here, because each case above
    // flushes the other kind first.
    emit(Kind::removed, removed);
    emit(Kind::added, added);
    emit(Kind::same, unchanged);
    return segments;
}

} // namespace

std::vector<Segment> diff(std::string_view original, std::string_view proposed)
{
    const std::vector<std::string_view> a = tokenize(original);
    const std::vector<std::string_view> b = tokenize(proposed);
    const std::size_t n = a.size(), m = b.size();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && a[prefix] == b[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The limits keep a token from counting in both prefix and suffix. For "ha ha" against "ha"
    // the prefix takes the only proposed token and the suffix stays 0; otherwise the middle's
    // length below would wrap.
    while (suffix < n - prefix && suffix < m - prefix && a[n - 1 - suffix] == b[m - 1 - suffix])
        ++suffix;

    std::vector<Operation> operations;
    operations.reserve(n + m);
    for (std::size_t k = 0; k < prefix; ++k)
        operations.push_back({Kind::same, a[k]});
    const std::span<const std::string_view> x(a.data() + prefix, n - prefix - suffix);
    const std::span<const std::string_view> y(b.data() + prefix, m - prefix - suffix);
    // The product bounds the time and the table: 2,000 by 2,000 tokens is still compared, 2,500 by
    // 2,500 gives 6,250,000 and is not.
    if (static_cast<std::int64_t>(x.size()) * static_cast<std::int64_t>(y.size()) <= maximumComparedPairs) {
        compareMiddles(x, y, operations);
    } else {
        removeThenAdd(x, y, operations);
    }
    for (std::size_t k = n - suffix; k < n; ++k)
        operations.push_back({Kind::same, a[k]});
    // Bridging has to come first, as it looks at single tokens and merging joins them. It sees the
    // whole list, including the shared start and end.
    return merged(bridged(operations));
}

} // namespace vellory::TextDiff

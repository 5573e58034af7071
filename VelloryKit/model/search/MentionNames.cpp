/*
 * Works out the spellings under which a story-bible entry is looked for in text. nameVariants()
 * gathers candidates from the name, the words of a character's name and the aliases, then drops
 * short ones and duplicates and puts the longest first. Candidates stay views into the entry's
 * strings until the survivors are copied out.
 */
#include "platform/text/Graphemes.h"
#include "model/search/Mentions.h"
#include "platform/text/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <unordered_set>

namespace vellory::Mentions {

// Entries must be lower-case ASCII: isStopWord() lower-cases a word before looking it up and turns
// away other bytes, so "Sir" spelt with a capital here would never match.
const std::set<std::string, std::less<>> nameStopWords
    = {"mr", "mrs", "ms", "miss", "dr", "sir", "lady", "lord", "the", "captain", "aunt", "uncle", "saint"};

namespace {

// The text must not be empty, as the macro reads a byte before it checks the length. Ill-formed
// bytes give U+FFFD.
UChar32 firstCodePoint(std::string_view text)
{
    std::size_t index = 0;
    UChar32 c;
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), index, text.size(), c);
    return c;
}

std::vector<std::string_view> splitAtWhiteSpace(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(text.data()), i, text.size(), c);
        if (text::isWhiteSpace(c)) {
            // The second of two spaces in a row starts where the next word would, so it adds no
            // empty word.
            if (start > wordStart)
                words.push_back(text.substr(wordStart, start - wordStart));
            wordStart = i;
        }
    }
    if (text.size() > wordStart)
        words.push_back(text.substr(wordStart));
    return words;
}

// The stop words are ASCII, and lower-casing only maps ASCII letters to ASCII ones (the Kelvin sign
// to "k", which no stop word holds), so only an ASCII word can be one.
bool isStopWord(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return nameStopWords.contains(lower);
}

// At least three characters, an upper-case first one, and only letters, hyphens and apostrophes:
// "Jean-Luc" and "O'Brien" qualify, "Dr", "Mr." and "R2D2" do not.
bool isNameWord(std::string_view word)
{
    // The length test has to come first: it keeps an empty word away from firstCodePoint().
    if (text::graphemeCount(word) < 3 || !u_isUUppercase(firstCodePoint(word)) || isStopWord(word))
        return false;
    const std::vector<std::size_t> bounds = graphemes::boundaries(word);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        // Only the first code point of each character is tested, so a letter followed by a
        // combining accent passes, though the accent alone would not.
        const UChar32 c = firstCodePoint(word.substr(bounds[i], bounds[i + 1] - bounds[i]));
        if (!u_isUAlphabetic(c) && c != '-' && c != '\'')
            return false;
    }
    return true;
}

// For the kinds that answer false the entry's own name is not searched, but nameVariants() still
// takes their aliases.
bool searchesName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::character:
    case EntryKind::location:
    case EntryKind::item:
    case EntryKind::source:
        return true;
    case EntryKind::plotline:
    case EntryKind::theme:
    case EntryKind::contributor:
    case EntryKind::note:
        return false;
    }
    return false;
}

} // namespace

// A character "Captain Anna Bell" with the alias "Bo" gives "Captain Anna Bell", "Anna", "Bell",
// "Bo"; "Captain" alone is a stop word.
std::vector<std::string> nameVariants(const CodexEntry& entry)
{
    std::vector<std::string_view> candidates;
    const std::string_view name = text::trimWhitespaceAndNewlines(entry.name);
    if (searchesName(entry.kind))
        candidates.push_back(name);
    if (entry.kind == EntryKind::character)
        for (const auto word : splitAtWhiteSpace(name))
            if (isNameWord(word))
                candidates.push_back(word);
    for (const auto& alias : entry.aliases)
        candidates.push_back(text::trimWhitespaceAndNewlines(alias));

    // Canonically equivalent spellings are one variant, kept as first written.
    std::vector<std::pair<std::int64_t, std::string>> kept;
    std::unordered_set<std::string> seen;
    for (const auto candidate : candidates) {
        const std::int64_t length = text::graphemeCount(candidate);
        // The length test drops empty names and single-character aliases. The composed form serves
        // only to spot repeats, such as the one word of a one-word name, which is a candidate
        // twice.
        if (length >= 2 && seen.insert(text::nfc(candidate)).second)
            kept.emplace_back(length, std::string(candidate));
    }
    // Stable, so variants of equal length keep the order of the candidates: name, then its words,
    // then aliases.
    std::stable_sort(
        kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> variants;
    variants.reserve(kept.size());
    for (auto& variant : kept)
        variants.push_back(std::move(variant.second));
    return variants;
}

} // namespace vellory::Mentions

#pragma once

#include "platform/text/Text.h"

#include <glib.h>

#include <string>
#include <string_view>
#include <vector>

// What a reader copying text out of a PDF gets, made comparable with the text that went in.
namespace vellory::pdftesting {

inline bool writtenWithoutSpaces(gunichar c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF00 && c <= 0xFFEF);
}

// Marks that steer the direction of text or hide a hyphen, which a reader does not see.
inline bool invisibleMark(gunichar c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0xFEFF;
}

// The words of a text in order: composed (NFC), without invisible marks, a word hyphenated with a
// soft hyphen at a line's end joined again, and line breaks inside writing without spaces (Chinese,
// Japanese) removed.
inline std::vector<std::string> readingWords(std::string_view raw)
{
    const std::string composed = text::nfc(raw);
    std::vector<gunichar> characters;
    for (const char* p = composed.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (!invisibleMark(c))
            characters.push_back(c);
    }
    std::vector<std::string> words;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
    };
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const gunichar c = characters[i];
        if (c == 0x00AD) {
            // A soft hyphen, and the line or page break after it when it ended a line.
            while (i + 1 < characters.size() && g_unichar_isspace(characters[i + 1]))
                ++i;
            continue;
        }
        if (g_unichar_isspace(c) || c == 0x2028) {
            std::size_t last = i;
            bool breaksLine = false;
            for (; last + 1 < characters.size() && g_unichar_isspace(characters[last + 1]); ++last)
                breaksLine = breaksLine || characters[last + 1] == '\n' || characters[last + 1] == '\f';
            breaksLine = breaksLine || c == '\n' || c == '\f';
            const bool joins = breaksLine && !word.empty() && last + 1 < characters.size()
                && writtenWithoutSpaces(g_utf8_get_char(g_utf8_find_prev_char(word.c_str(), word.c_str() + word.size())))
                && writtenWithoutSpaces(characters[last + 1]);
            if (!joins)
                endWord();
            i = last;
            continue;
        }
        char bytes[6];
        word.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
    }
    endWord();
    return words;
}

// Where two word lists first differ, with some words either side, or empty when they are equal.
inline std::string firstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& found)
{
    std::size_t i = 0;
    while (i < expected.size() && i < found.size() && expected[i] == found[i])
        ++i;
    if (i == expected.size() && i == found.size())
        return {};
    const auto around = [i](const std::vector<std::string>& words) {
        std::string text;
        for (std::size_t k = i < 8 ? 0 : i - 8; k < std::min(words.size(), i + 8); ++k)
            text += (k == i ? " >>" : " ") + words[k];
        return text;
    };
    return "word " + std::to_string(i) + " of " + std::to_string(expected.size()) + "; expected:" + around(expected)
        + "\nfound:" + around(found);
}

} // namespace vellory::pdftesting

#pragma once

#include <string>
#include <vector>

namespace vellory::pdftesting {

// Every kind of text that once lost words, or their order, on its way out of the PDF, each in a
// sentence of English.
inline const std::vector<std::string> mixedSentences {
    // Emoji with skin tones, right after a word and before punctuation.
    "\u201CI could answer his curious pocket \U0001F44D\U0001F3FD\u201D. That careful lodger waved "
    "\U0001F44B\U0001F3FC and \U0001F44D\U0001F3FF twice.",
    // Families and couples joined by zero-width joiners, flags, keycaps.
    "The family \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 and the pair "
    "\U0001F469\u200D\u2764\uFE0F\u200D\U0001F468 sailed from \U0001F1EB\U0001F1F7 to "
    "\U0001F1EF\U0001F1F5; press 1\uFE0F\u20E3 then #\uFE0F\u20E3 to call.",
    // Hebrew and Arabic inside English.
    "She chalked \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD on the slate and "
    "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 beneath it, then left.",
    // Accents typed as combining marks, and marks no precomposed letter has.
    "The cafe\u0301 served a nai\u0308ve re\u0301sume\u0301 of Tie\u0302\u0301ng Vie\u0323\u0302t and "
    "q\u0301 x\u0323\u0301 marks.",
    // Chinese and Japanese without spaces.
    "The sign read \u4ECA\u5929\u7684\u5929\u6C14\u5F88\u597D\u6211\u4EEC\u53BB\u516C\u56ED\u6563\u6B65"
    "\u5427\u770B\u770B\u82B1\u5F00\u4E86\u6CA1\u6709 and "
    "\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u306B\u306F\u7A7A\u767D\u304C\u3042\u308A\u307E\u305B\u3093"
    "\u3067\u3057\u305F by the door.",
    // Soft hyphens in long words, some of which end lines.
    "An extra\u00ADor\u00ADdi\u00ADnary, in\u00ADcom\u00ADpre\u00ADhen\u00ADsi\u00ADble, "
    "un\u00ADder\u00ADstand\u00ADable af\u00ADfair of in\u00ADter\u00ADna\u00ADtion\u00ADal\u00ADly "
    "re\u00ADcog\u00ADnised cir\u00ADcum\u00ADstances.",
    // Ligatures of the text face.
    "The fine flow of official affluence filled the fjord.",
};

} // namespace vellory::pdftesting

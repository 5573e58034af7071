#pragma once

#include <QStringView>

#include <cstdint>

namespace vellory::app {

// What the author typed into the word-target alert's field.
struct WordTargetEntry {
    enum class Kind {
        // A number of words to aim for.
        target,
        // Nothing to aim for: the target goes.
        none,
        // Not a number this can read without guessing: nothing changes.
        unreadable,
    };

    Kind kind = Kind::none;
    std::int64_t words = 0;

    friend bool operator==(const WordTargetEntry&, const WordTargetEntry&) = default;
};

// Reads the field: digits, grouped or not by the locale's group separator (where that is a space,
// any kind of space), with blanks around them, are a target; an empty field, zero or a text
// without a single digit is no target. Everything else is unreadable rather than read as the
// digits in it: "12.5k", "-500", "1e4", "1½", numerals of other scripts, misplaced separators and
// numbers past 64 bits. Pure, for any text.
WordTargetEntry readWordTarget(QStringView text, QStringView groupSeparator);

} // namespace vellory::app

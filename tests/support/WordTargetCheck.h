#pragma once

#include "editor/header/WordTargetText.h"

#include <QString>

#include <array>
#include <string>

namespace vellory::testing {

// The group separators of the locales an author may use; the fuzz inputs' first byte picks one.
inline const QString& separatorFor(unsigned char choice)
{
    static const std::array<QString, 6> separators {QStringLiteral(","), QStringLiteral("."),
        QStringLiteral(" "), QStringLiteral("\u00A0"), QStringLiteral("\u202F"), QStringLiteral("'")};
    return separators[choice % separators.size()];
}

// The number written plainly, and grouped in threes by the separator.
inline QString groupedNumber(std::int64_t words, const QString& separator)
{
    QString digits = QString::number(words);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    return digits;
}

// What must hold for anything typed into the word-target field: a target is a positive number of
// words, and that number written plainly or grouped by the separator reads back as itself. Empty
// when both hold.
inline std::string checkWordTarget(const QString& text, const QString& separator)
{
    using app::WordTargetEntry;
    const WordTargetEntry entry = app::readWordTarget(text, separator);
    if (entry.kind != WordTargetEntry::Kind::target)
        return {};
    if (entry.words <= 0)
        return "a target of " + std::to_string(entry.words) + " words";
    if (app::readWordTarget(QString::number(entry.words), separator) != entry)
        return "the target written plainly reads differently";
    if (app::readWordTarget(groupedNumber(entry.words, separator), separator) != entry)
        return "the target written in groups reads differently";
    return {};
}

} // namespace vellory::testing

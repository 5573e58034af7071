#include "editor/header/WordTargetText.h"

#include <QChar>
#include <QList>
#include <QString>

#include <limits>

namespace vellory::app {

namespace {

constexpr int groupLength = 3;

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isBlank(char32_t c)
{
    return QChar::isSpace(c);
}

// The locale writes its thousands apart with a space of some kind: any space will do then, since
// the author cannot tell them apart on the keyboard.
bool isSeparator(char32_t c, char32_t separator)
{
    if (isBlank(separator))
        return isBlank(c);
    return c == separator;
}

} // namespace

WordTargetEntry readWordTarget(QStringView text, QStringView groupSeparator)
{
    const QList<uint> characters = text.toUcs4();
    const QList<uint> separatorCharacters = groupSeparator.toUcs4();
    const char32_t separator = separatorCharacters.size() == 1 ? separatorCharacters.front() : U'\0';

    qsizetype begin = 0;
    qsizetype end = characters.size();
    while (begin < end && isBlank(characters[begin]))
        ++begin;
    while (end > begin && isBlank(characters[end - 1]))
        --end;

    bool anyDigit = false;
    for (qsizetype i = begin; i < end; ++i)
        anyDigit = anyDigit || QChar::isDigit(characters[i]);
    if (!anyDigit)
        return {WordTargetEntry::Kind::none};

    constexpr WordTargetEntry unreadable {WordTargetEntry::Kind::unreadable};
    std::int64_t value = 0;
    // Digits since the last separator. The first group may be of any length, the later ones have three.
    int groupDigits = 0;
    bool grouped = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char32_t c = characters[i];
        if (separator != U'\0' && isSeparator(c, separator)) {
            if (groupDigits == 0 || (grouped && groupDigits != groupLength))
                return unreadable;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (!isAsciiDigit(c))
            return unreadable;
        const int digit = static_cast<int>(c - U'0');
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return unreadable;
        value = value * 10 + digit;
        ++groupDigits;
    }
    if (grouped && groupDigits != groupLength)
        return unreadable;
    if (value == 0)
        return {WordTargetEntry::Kind::none};
    return {WordTargetEntry::Kind::target, value};
}

} // namespace vellory::app

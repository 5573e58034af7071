/*
 * Checks how readWordTarget sorts typed text into a target with its number, none, or unreadable. A
 * table gives each text a separator and the whole entry expected, and one loop runs it; a second
 * test covers broken Unicode and an empty separator. The calls share no state, so rows can stand
 * in any order.
 */
#include "editor/header/WordTargetText.h"

#include <gtest/gtest.h>

#include <QString>

using vellory::app::readWordTarget;
using vellory::app::WordTargetEntry;

namespace {

using Kind = WordTargetEntry::Kind;

TEST(WordTargetText, readsWholeNumbersGroupedTheLocalesWayAndNothingElse)
{
    struct Case {
        QString text;
        QString separator;
        WordTargetEntry expected;
    };
    const QString comma = QStringLiteral(",");
    const QString dot = QStringLiteral(".");
    const QString narrowSpace = QStringLiteral("\u202F");
    // Text with no decimal digit, or with the value 0, is none; a digit beside anything that does
    // not fit is unreadable, so "abc" is none but "12.5k" is not. A plain space groups digits
    // under the narrow-space separator, yet not under the comma. The largest signed 64-bit number
    // still reads; one more is unreadable.
    const std::vector<Case> cases {
        {"12000", comma, {Kind::target, 12'000}},
        {"12,000", comma, {Kind::target, 12'000}},
        {"  1,234,567\t", comma, {Kind::target, 1'234'567}},
        {"0012", comma, {Kind::target, 12}},
        {"12.000", dot, {Kind::target, 12'000}},
        {"12 000", narrowSpace, {Kind::target, 12'000}},
        {"12\u202F000", narrowSpace, {Kind::target, 12'000}},
        {"9223372036854775807", comma, {Kind::target, 9'223'372'036'854'775'807}},
        {"", comma, {Kind::none}},
        {"   ", comma, {Kind::none}},
        {"0", comma, {Kind::none}},
        {"0,000", comma, {Kind::none}},
        {"abc", comma, {Kind::none}},
        {"½", comma, {Kind::none}},
        {"12.5k", comma, {Kind::unreadable}},
        {"1o000", comma, {Kind::unreadable}},
        {"-500", comma, {Kind::unreadable}},
        {"+500", comma, {Kind::unreadable}},
        {"1e4", comma, {Kind::unreadable}},
        {"1½", comma, {Kind::unreadable}},
        {"12.000", comma, {Kind::unreadable}},
        {"12,5", comma, {Kind::unreadable}},
        {"1,00,000", comma, {Kind::unreadable}},
        {",100", comma, {Kind::unreadable}},
        {"100,", comma, {Kind::unreadable}},
        {"1,,000", comma, {Kind::unreadable}},
        {"12 000", comma, {Kind::unreadable}},
        {"٣٠٠", comma, {Kind::unreadable}},
        {"１２", comma, {Kind::unreadable}},
        {"9223372036854775808", comma, {Kind::unreadable}},
        {"99999999999999999999", comma, {Kind::unreadable}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        EXPECT_EQ(readWordTarget(test.text, test.separator), test.expected);
    }
}

TEST(WordTargetText, survivesLoneSurrogatesAndEmptySeparators)
{
    // Built from code units because a string literal cannot spell a lone surrogate as an escape.
    const QChar lone[] = {QChar(0xD800), QChar(u'7')};
    EXPECT_EQ(readWordTarget(QStringView(lone, 2), QStringLiteral(",")).kind, Kind::unreadable);
    // Without a separator no grouping is accepted, but bare digits still read.
    EXPECT_EQ(readWordTarget(QStringLiteral("1,000"), QString()).kind, Kind::unreadable);
    EXPECT_EQ(readWordTarget(QStringLiteral("1000"), QString()), (WordTargetEntry {Kind::target, 1000}));
}

} // namespace

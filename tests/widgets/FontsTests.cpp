/*
 * Checks which font faces the interface really gets, by asking Qt for the resolved font and not
 * the requested one. The cases cover the choice of face by weight, sizes held in pixels, and
 * registering faces from a folder that lacks some or all of them.
 */
#include "support/TemporaryFolder.h"
#include "widgets/Fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

using namespace vellory::app;

// The sans family has four faces here: weights under Regular fall to Regular, and Black falls to
// Bold. In the mono family Regular and Medium have their own faces, while both Bold and Light come
// out as SemiBold.
TEST(Fonts, geistFacesComeByWeight)
{
    struct Case {
        QFont font;
        QString family;
        QString style;
    };
    const Case cases[] = {
        {sansFont(13), QStringLiteral("Geist"), QStringLiteral("Regular")},
        {sansFont(13, QFont::Light), QStringLiteral("Geist"), QStringLiteral("Regular")},
        {sansFont(13, QFont::Thin), QStringLiteral("Geist"), QStringLiteral("Regular")},
        {sansFont(13, QFont::Medium), QStringLiteral("Geist"), QStringLiteral("Medium")},
        {sansFont(13, QFont::DemiBold), QStringLiteral("Geist"), QStringLiteral("SemiBold")},
        {sansFont(13, QFont::Bold), QStringLiteral("Geist"), QStringLiteral("Bold")},
        {sansFont(13, QFont::Black), QStringLiteral("Geist"), QStringLiteral("Bold")},
        {monoFont(13), QStringLiteral("Geist Mono"), QStringLiteral("Regular")},
        {monoFont(13, QFont::Medium), QStringLiteral("Geist Mono"), QStringLiteral("Medium")},
        {monoFont(13, QFont::Bold), QStringLiteral("Geist Mono"), QStringLiteral("SemiBold")},
        {monoFont(13, QFont::Light), QStringLiteral("Geist Mono"), QStringLiteral("SemiBold")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.family + u' ' + c.style + u' ' + QString::number(c.font.weight())).toStdString());
        // QFontInfo describes the font that was matched; QFont would just repeat the request.
        const QFontInfo info(c.font);
        EXPECT_EQ(info.family(), c.family);
        EXPECT_EQ(info.styleName(), c.style);
    }
}

TEST(Fonts, interfaceSizesArePixelsWhateverTheDesktopScale)
{
    QLabel label(QStringLiteral("Thirteen"));
    label.setFont(sansFont(13, QFont::Medium));
    EXPECT_EQ(QFontInfo(label.font()).pixelSize(), 13);
    // QFont gives -1 here when its size was set in points, so this shows the size was set in
    // pixels.
    EXPECT_EQ(label.font().pixelSize(), 13);
}

TEST(Fonts, registrationPassesOverAMissingFace)
{
    TemporaryFolder folder;
    const auto target = QString::fromStdString((folder / "GeistMono-Medium.ttf").string());
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/fonts/GeistMono-Medium.ttf"), target));
    // Counted before registering, because a face that formed a family of its own would raise the
    // number.
    const auto before = QFontDatabase::families().size();
    registerAppFonts(QString::fromStdString(folder.path().string()));
    registerAppFonts(QStringLiteral("/no/such/folder"));
    EXPECT_EQ(QFontDatabase::families().size(), before) << "the one face there joins its registered family";
    EXPECT_EQ(QFontInfo(monoFont(12, QFont::Medium)).styleName(), QStringLiteral("Medium"));
}

/*
 * Pastes copied picture files and raw picture data into an open page and checks where they land.
 * The tests fill the system clipboard, place the caret and press Ctrl+V, then read the blocks and
 * in part the undo name. The caret's block decides the result: an illustration without a picture
 * takes it, a paragraph is split around a new illustration, and an illustration that has one gets
 * a new block after it. Copied text wins over raw image data, and with pictures off or a file that
 * is not read no illustration changes.
 */
#include "editor/kit/KeyTest.h"
#include "store/ProjectOperations.h"
#include "support/PictureFixtures.h"

#include <sys/stat.h>

#include <QMimeData>
#include <QUrl>

using namespace editortest;

namespace {

using K = BlockKind;

// Pictures copied as a file manager copies them: its own list and the standard one, and the
// file's path as text.
class PicturePasteTest : public KeyTest {
protected:
    // The files are written before the page opens. The page starts as a paragraph and an
    // illustration with a brief but no picture, which gives the two kinds of target.
    PicturePasteTest()
    {
        pictures.makeSolid("sky.png", 40, 30, {40, 120, 220});
        pictures.write("notes.txt", {'h', 'i'});
        openBlocks({makeBlock("blk_aaaaaaaa", "Before after"),
            Block {.id = "blk_bbbbbbbb", .kind = K::illustration, .text = "A bright sky"}});
    }

    // Needs at least one path, since the text is taken from the first. The file manager's format
    // is the word copy, then one encoded URL per line, so two files make three lines.
    void copyFiles(const std::vector<std::filesystem::path>& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        QByteArray gnome = "copy";
        for (const auto& path : paths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path.string())));
            gnome += "\n" + urls.back().toEncoded();
        }
        data->setUrls(urls);
        data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
        data->setText(QString::fromStdString(paths.front().string()));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
    }

    vellory::testing::PictureFixtures pictures;
};

TEST_F(PicturePasteTest, aCopiedPictureFileBecomesTheIllustrationsPictureOrANewIllustration)
{
    // The text file comes first, so the paste has to pass over it to reach the picture.
    copyFiles({pictures.path("notes.txt"), pictures.path("sky.png")});
    place("blk_bbbbbbbb", 3);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(block("blk_bbbbbbbb")->image.has_value()) << "the first picture among the files";
    EXPECT_EQ(textOf("blk_bbbbbbbb"), "A bright sky");
    EXPECT_EQ(undo->undoActionName(), "Add Picture");
    EXPECT_EQ(model->actionError(), std::nullopt);

    // Offset 6 is right after "Before" in "Before after". The paragraph splits there into "Before"
    // and "after", without the space, and the new illustration goes between them with the caret in
    // it.
    place("blk_aaaaaaaa", 6);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(kinds(), (std::vector {K::paragraph, K::illustration, K::paragraph, K::illustration}));
    EXPECT_EQ(texts(), (std::vector<std::string> {"Before", "", "after", "A bright sky"}));
    EXPECT_TRUE(controller->blocks()[1].image.has_value());
    EXPECT_EQ(caret(), std::pair(idAt(1), 0));
    EXPECT_EQ(undo->undoActionName(), "Insert Illustration");

    // This illustration got its picture from the first paste, so the picture is not replaced: a
    // fifth block appears at index 4.
    place("blk_bbbbbbbb", 0);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(controller->blocks().size(), 5U) << "after an illustration that has its picture";
    EXPECT_EQ(controller->blocks()[4].kind, K::illustration);
}

TEST_F(PicturePasteTest, copiedPictureDataWhenNoTextWasCopied)
{
    const auto png = pictures.read("sky.png");
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), QByteArray(reinterpret_cast<const char*>(png.data()), png.size()));
    QApplication::clipboard()->setMimeData(data);
    place("blk_bbbbbbbb", 0);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(block("blk_bbbbbbbb")->image.has_value());

    auto* withText = new QMimeData;
    // The same bytes, now with text beside them. At offset 6 the words go in before the space,
    // giving "Beforewords after", and no block is added.
    withText->setData(
        QStringLiteral("image/png"), QByteArray(reinterpret_cast<const char*>(png.data()), png.size()));
    withText->setText(QStringLiteral("words"));
    QApplication::clipboard()->setMimeData(withText);
    place("blk_aaaaaaaa", 6);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(texts(), (std::vector<std::string> {"Beforewords after", "A bright sky"})) << "text wins";
}

TEST_F(PicturePasteTest, withPicturesOffOrAFifoTheKeyIsTheFields)
{
    act([&] { store().library().updateArtDirection("prj_aaaaaaaa", {.pictures = false}); });
    // Only the URL is on the clipboard, without text, so with pictures off there is nothing left
    // to paste and the page stays as it is.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(pictures.path("sky.png").string()))});
    QApplication::clipboard()->setMimeData(data);
    place("blk_bbbbbbbb", 0);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(block("blk_bbbbbbbb")->image.has_value());
    EXPECT_EQ(controller->blocks().size(), 2U);

    act([&] { store().library().updateArtDirection("prj_aaaaaaaa", {.pictures = true}); });
    // A named pipe with a picture's ending. Opening one to read normally waits for a writer, so a
    // paste that tried it could hang; its path goes in as text instead.
    const auto fifo = pictures.path("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    copyFiles({fifo});
    place("blk_aaaaaaaa", 6);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Before" + fifo.string() + " after")
        << "not read: the copied path is pasted as text";
    EXPECT_EQ(controller->blocks().size(), 2U);
}

} // namespace

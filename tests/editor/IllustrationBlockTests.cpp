// The illustration block on a section's page: choosing, dropping, replacing and removing its
// picture, the picture's menu, and what it refuses.

#include "editor/kit/KeyTest.h"
#include "editor/kit/PictureFiles.h"
#include "editor/pictures/IllustrationBlock.h"
#include "editor/pictures/PictureCache.h"
#include "editor/pictures/PictureFileActions.h"
#include "editor/pictures/PictureView.h"
#include "support/TemporaryFolder.h"
#include "widgets/CapsLabel.h"
#include "widgets/PillButton.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace editortest;

namespace {

using K = BlockKind;

// The desktop's viewer and file manager as the block reaches them, counted instead of called.
class WatchedFileActions {
public:
    // Takes a copy of the handlers in place before it overwrites them through the reference that
    // current() returns, so a test only has to declare one of these to switch the desktop off
    // until the end of its scope.
    WatchedFileActions()
        : saved_(PictureFileActions::current())
    {
        // The lambdas capture this and write to its vectors, so they may be called only while the
        // object lives. The destructor's body puts the saved handlers back before the vectors are
        // destroyed.
        PictureFileActions::current() = {[this](const QUrl& file) {
                                             opened.push_back(file);
                                             return true;
                                         },
            {[this](const QString& item) {
                 shown.push_back(item);
                 return true;
             },
                [this](const QUrl& folder) {
                    shown.push_back(folder.toString());
                    return true;
                }}};
    }
    ~WatchedFileActions() { PictureFileActions::current() = saved_; }

    std::vector<QUrl> opened;
    // The item handler and the folder handler both append here, so a size of 1 means one call of
    // either of them. An item arrives as the text it was given, a folder as its URL turned into
    // text.
    std::vector<QString> shown;

private:
    PictureFileActions saved_;
};

class IllustrationBlockTest : public KeyTest {
protected:
    static constexpr const char* briefID = "blk_bbbbbbbb";

    void SetUp() override
    {
        // The second block starts as a brief without a picture. That is why the choose button is
        // what shows at first, and why a test's first import is named as adding and a later one as
        // replacing.
        openBlocks({makeBlock("blk_aaaaaaaa", "The harbour at night."),
            Block {.id = briefID, .kind = K::illustration, .text = "A ferry leaving in the rain"}});
    }

    // Looks the row up anew for each use rather than keeping a widget. Neither pointer is checked,
    // so the ID has to belong to a block that is open on the page and shown as an illustration.
    IllustrationBlock& box(const std::string& blockID = briefID) const { return *page->row(blockID)->illustration(); }

    std::filesystem::path file(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        // The name may contain a subfolder, but that folder has to exist already, as an output
        // stream creates none.
        const auto path = files.path() / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and complete by the time its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    static QUrl urlOf(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

    // Drops the URLs onto the box, as the window system would; true when the drop was taken.
    bool drop(const QList<QUrl>& urls)
    {
        // The data can live on the stack because sendEvent delivers at once: both events have been
        // handled before this function returns.
        QMimeData data;
        data.setUrls(urls);
        const QPoint inside(40, 20);
        QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box(), &enter);
        EXPECT_TRUE(box().isDropTargeted());
        QDropEvent dropped(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box(), &dropped);
        // The highlight has to go with the drop itself, whether or not the file turns out to be a
        // picture; the refused drops below come through here too.
        EXPECT_FALSE(box().isDropTargeted());
        return dropped.isAccepted();
    }

    // Runs Qt's events and the main queue until the condition holds (or ten seconds passed): the
    // picture work answers through Qt's event loop.
    bool waitForQt(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000) {
            // Both queues have to be served in turn: Qt's events bring the answers of the picture
            // work, and runPending() does what is waiting on the main queue. Serving only one
            // could leave the other's half of the work undone until the time is up.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            queue.runPending();
        }
        // Asks once more, so a condition that came true in the last round counts even if the time
        // ran out during it.
        return done();
    }

    // Until the import the block started has ended in the store or in an alert.
    void finishImport()
    {
        bool finished = false;
        QObject::connect(&box(), &IllustrationBlock::importFinished, &box(), [&] { finished = true; });
        // The import must have been started before this call with no events run in between, since
        // an end that was announced earlier is not seen here. The assertion leaves only this
        // helper, so after a timeout the test itself goes on to its next line.
        ASSERT_TRUE(waitForQt([&] { return finished; }));
        settle();
    }
    void importFile(const std::filesystem::path& path)
    {
        // Goes straight to the import that a chosen file also needs, without a dialog or a drop,
        // for tests that merely want a picture in place.
        act([&] { box().importPicture(urlOf(path)); });
        finishImport();
    }

    bool pictureShown()
    {
        // Waits for either outcome, so that a picture found missing fails the test at once instead
        // of after the full ten seconds.
        return waitForQt([&] { return box().pictureView()->hasPicture() || box().pictureView()->isMissing(); })
            && box().pictureView()->hasPicture();
    }

    // Holds the files that are imported from. The picture a block shows afterwards is found
    // through pictureURL(), not here.
    TemporaryFolder files;
};

TEST_F(IllustrationBlockTest, aChosenPictureReplacesThePictureButtonAndEachChangeIsOneNamedStep)
{
    EXPECT_FALSE(box().choosePictureButton()->isHidden());
    EXPECT_TRUE(box().pictureView()->isHidden());
    EXPECT_EQ(box().choosePictureButton()->title(), "Picture");
    EXPECT_EQ(box().caption()->text(), "ILLUSTRATION BRIEF");

    importFile(file("harbour.png", pictureBytes({1200, 800})));
    EXPECT_EQ(undo->undoActionName(), "Add Picture");
    ASSERT_TRUE(block(briefID)->image);
    EXPECT_TRUE(box().choosePictureButton()->isHidden());
    EXPECT_FALSE(box().pictureView()->isHidden());
    EXPECT_EQ(textOf(briefID), "A ferry leaving in the rain");
    ASSERT_TRUE(pictureShown());
    EXPECT_EQ(box().pictureView()->pictureSize(), QSize(1200, 800));
    // Kept for the comparison after the second import: a replacement must lead to another file
    // than the first picture's.
    const auto first = box().pictureURL();

    // The old picture stays on screen until the new one is decoded.
    importFile(file("storm.png", pictureBytes({600, 900}, "PNG", QColor(30, 30, 40))));
    EXPECT_EQ(undo->undoActionName(), "Replace Picture");
    EXPECT_NE(box().pictureURL(), first);
    EXPECT_EQ(box().pictureView()->pictureSize(), QSize(1200, 800));
    ASSERT_TRUE(waitForQt([&] { return box().pictureView()->pictureSize() == QSize(600, 900); }));

    // The caller owns the menu. Other tests reach its actions by position, so the order checked
    // here matters to them: 0 opens, 1 shows in the file manager, and the last one removes.
    std::unique_ptr<QMenu> menu(box().makePictureMenu());
    QStringList items;
    for (auto* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(items, (QStringList {"Open", "Show in File Manager", "—", "Replace Picture…", "Remove Picture"}));
    act([&] { menu->actions().back()->trigger(); });
    settle();
    EXPECT_EQ(undo->undoActionName(), "Remove Picture");
    EXPECT_FALSE(block(briefID)->image);
    EXPECT_TRUE(box().pictureView()->isHidden());
    EXPECT_FALSE(box().choosePictureButton()->isHidden());
    // Adding, replacing and removing have all gone through by now, and none of them may have left
    // an alert.
    EXPECT_EQ(model->actionError(), std::nullopt);
}

TEST_F(IllustrationBlockTest, dropsTakeTheFirstFileAndRefuseWhatIsNoPictureFileOnThisComputer)
{
    // The three sizes differ so that the size on show tells which file was taken: 300 × 200 can
    // only be the first.
    const auto first = file("first.png", pictureBytes({300, 200}));
    const auto second = file("second.png", pictureBytes({200, 300}));
    const auto third = file("third.png", pictureBytes({100, 100}));
    ASSERT_TRUE(drop({urlOf(first), urlOf(second), urlOf(third)}));
    finishImport();
    ASSERT_TRUE(block(briefID)->image);
    ASSERT_TRUE(pictureShown());
    EXPECT_EQ(box().pictureView()->pictureSize(), QSize(300, 200));
    const auto kept = block(briefID)->image;
    // Empties the undo stack, so that an empty action name after a refused drop proves that the
    // refusal registered no step.
    undo->removeAllActions();

    const auto fifo = files.path() / "pipe.png";
    // Opening a named pipe for reading normally waits for a writer, and there is none here. The
    // refusal therefore has to come from the kind of file, before its contents are asked for.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto large = files.path() / "huge.png";
    {
        std::ofstream(large, std::ios::binary).put('x');
        // Growing the one-byte file sets its size without writing 26 MB of data. The size is
        // 27,262,976 bytes, which the alert calls 26 MB, so its megabytes are units of 1024 ×
        // 1024.
        std::filesystem::resize_file(large, 26 * 1024 * 1024);
    }
    const struct {
        QUrl url;
        const char* alert;
    } refused[] = {
        {urlOf(file("notes.txt", bytesOf("Shopping: bread, milk.\n"))),
            "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF)."},
        {QUrl("https://example.com/cat.png"), "Only picture files on this computer can be added, not web addresses."},
        {urlOf(fifo), "The file “pipe.png” could not be read: it is not a regular file."},
        {urlOf(files.path()), nullptr},
        {urlOf(files.path() / "gone.png"), "The file “gone.png” could not be read: no such file or directory."},
        {urlOf(large), "The file “huge.png” is 26 MB; a picture can be at most 25 MB."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.url.toString().toStdString());
        // Clears the alert of the case before, which would otherwise satisfy the check below even
        // if this drop reported nothing.
        model->setActionError(std::nullopt);
        EXPECT_TRUE(drop({c.url})) << "a drop with a URL is taken, whatever comes of it";
        finishImport();
        ASSERT_TRUE(model->actionError());
        // A null text stands for a case where only the presence of an alert is checked and not its
        // wording, as with the dropped folder.
        if (c.alert) {
            EXPECT_EQ(*model->actionError(), c.alert);
        }
        // A refused file must leave the earlier picture in place, not just fail to replace it with
        // a new one.
        EXPECT_EQ(block(briefID)->image, kept);
        EXPECT_EQ(undo->undoActionName(), "");
    }
    EXPECT_TRUE(model->actionError()->starts_with("The file “"));
}

TEST_F(IllustrationBlockTest, aDragWithoutFilesIsLeftToThePage)
{
    QMimeData data;
    data.setText("just words");
    QDragEnterEvent enter(QPoint(40, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box(), &enter);
    // The enter event has to stay unaccepted, as that is how Qt lets a parent widget have the
    // drag.
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(box().isDropTargeted());
    EXPECT_FALSE(drop({}));
}

// Qt's own dialog, the one a desktop without a portal gets, driven as the author does: the path
// typed into its name field, then Return. It says what it chose only through `accepted`.
TEST_F(IllustrationBlockTest, theChooserIsQtsOwnDialogDrivenByKeysAndStartsInThePicturesFolderThenTheLastOne)
{
    const auto pictures = files.path() / "Pictures";
    const auto elsewhere = files.path() / "Elsewhere";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(home.path() / "config");
    // The setting has to be on disk before the chooser is opened, since its first folder is read
    // from it. The temporary stream closes the file at the end of the statement.
    std::ofstream(home.path() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    const auto folderOf
        = [](QFileDialog* dialog) { return dialog->directory().absolutePath().toStdString(); };

    act([&] { box().choosePictureButton()->click(); });
    // A QPointer turns null when the dialog is deleted, which is how the test can later tell
    // deleted from merely hidden.
    QPointer<QFileDialog> dialog = box().fileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->windowTitle(), "Choose a picture for this illustration");
    EXPECT_EQ(folderOf(dialog), pictures.string()) << "the desktop's Pictures folder first";
    const auto filter = dialog->nameFilters().join(" ");
    for (const char* pattern :
        {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.heic", "*.webp", "*.tif", "*.tiff", "*.PNG"})
        EXPECT_TRUE(filter.contains(pattern)) << pattern;
    EXPECT_FALSE(filter.contains("*.svg"));

    // Written into the folder the dialog is showing, so the bare file name typed below is enough
    // to find it.
    const auto chosen = file("Pictures/lighthouse.jpg", pictureBytes({640, 480}, "JPG"));
    // The name Qt gives the field inside its own dialog. A native dialog would have no such child,
    // so finding it also proves which dialog was opened.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr) << "Qt's own dialog";
    QTest::keyClicks(name, QStringLiteral("lighthouse.jpg"));
    QTest::keyClick(name, Qt::Key_Return);
    finishImport();
    settle();
    EXPECT_FALSE(dialog) << "closed and deleted";
    EXPECT_EQ(undo->undoActionName(), "Add Picture");
    ASSERT_TRUE(block(briefID)->image);
    EXPECT_TRUE(block(briefID)->image->ends_with(".jpg"));

    // A whole path pasted into the name, from another folder.
    act([&] { box().choosePicture(); });
    // The first dialog is gone, so both the dialog and its name field have to be fetched again.
    dialog = box().fileDialog();
    ASSERT_TRUE(dialog);
    const auto other = file("Elsewhere/gulls.png", pictureBytes({320, 200}));
    name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(QString::fromStdString(other.string()));
    QTest::keyClick(name, Qt::Key_Return);
    finishImport();
    settle();
    EXPECT_EQ(undo->undoActionName(), "Replace Picture");
    EXPECT_TRUE(block(briefID)->image->ends_with(".png"));

    act([&] { box().choosePicture(); });
    dialog = box().fileDialog();
    ASSERT_TRUE(dialog);
    // The dialog before this one was never moved to Elsewhere; only the path typed into it led
    // there. The remembered folder is thus that of the chosen file, not the one the dialog had on
    // display.
    EXPECT_EQ(folderOf(dialog), elsewhere.string()) << "then the folder the last picture came from";
    const auto kept = block(briefID)->image;
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(block(briefID)->image, kept) << "Cancel changes nothing";
}

// Rows are pooled: while the dialog is open the row may come to show another block. The picture
// goes to the block the author opened the dialog for.
TEST_F(IllustrationBlockTest, aChosenPictureGoesToTheBlockTheDialogWasOpenedForThoughTheRowMovedOn)
{
    act([&] { box().choosePicture(); });
    QPointer<QFileDialog> dialog = box().fileDialog();
    ASSERT_TRUE(dialog);
    // Only the row is given another block here; the dialog stays open. An import that asked the
    // row for its block after the choice would take blk_cccccccc and leave the first brief without
    // a picture.
    box().bind(Block {.id = "blk_cccccccc", .kind = K::illustration, .text = "Another brief"});
    const auto chosen = file("gulls.png", pictureBytes({320, 200}));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(QString::fromStdString(chosen.string()));
    QTest::keyClick(name, Qt::Key_Return);
    finishImport();
    ASSERT_TRUE(block(briefID)->image);
    EXPECT_EQ(model->actionError(), std::nullopt);
}

TEST_F(IllustrationBlockTest, openAndShowInFileManagerActOnlyOnTheRegularFileOfOurAsset)
{
    WatchedFileActions desktop;
    importFile(file("harbour.png", pictureBytes({320, 240})));
    ASSERT_TRUE(box().pictureURL());
    const auto path = *box().pictureURL();
    EXPECT_EQ(box().pictureView()->toolTip(), "Double-click to open in the default viewer");

    // A double click takes the same way as the menu's Open, so it is counted among the opened
    // files while the menu's second action is counted among the shown ones.
    QTest::mouseDClick(box().pictureView(), Qt::LeftButton, {}, QPoint(5, 5));
    std::unique_ptr<QMenu> menu(box().makePictureMenu());
    menu->actions()[1]->trigger();
    ASSERT_EQ(desktop.opened.size(), 1U);
    EXPECT_EQ(desktop.opened[0], urlOf(path));
    ASSERT_EQ(desktop.shown.size(), 1U);
    // The file manager is handed the URL as fully encoded text, in which a space, for example, is
    // written as %20.
    EXPECT_EQ(desktop.shown[0], urlOf(path).toString(QUrl::FullyEncoded));

    // The asset gone, or a link in its place: nothing is opened or shown, and the author is told.
    std::filesystem::remove(path);
    // The link leads to a picture that exists and can be read, so a check that followed links
    // would take it for a regular file.
    std::filesystem::create_symlink(files.path() / "harbour.png", path);
    // The menu was made while the asset was still there, so the file has to be looked at when the
    // action is triggered and not when the menu is built.
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    EXPECT_EQ(desktop.opened.size(), 1U);
    EXPECT_EQ(desktop.shown.size(), 1U);
    EXPECT_EQ(model->actionError(), "The picture file “" + path.filename().string() + "” is missing.");
}

// Pictures whose names were put in the project file by hand.
class OddPictureNamesTest : public IllustrationBlockTest {
protected:
    // Keeps the parent's two blocks from being opened, as the tests here open blocks with picture
    // names of their own.
    void SetUp() override {}
};

TEST_F(OddPictureNamesTest, aPictureNameReachingOutsideTheAssetsShowsNothingAndReadsNothing)
{
    WatchedFileActions desktop;
    // The cache is shared, so other tests may have added to its count. Only the difference from
    // here on means anything.
    const auto decodes = PictureCache::shared().decodeCount();
    // One name climbs out with "..", one is absolute and would replace the assets folder when
    // joined to it as a path, and one begins like a proper asset name but goes on as a path.
    const std::vector<std::string> names {"../../secret.png", "/etc/passwd", "0123456789abcdef0123456789abcdef.png/../x"};
    std::vector<Block> blocks;
    for (std::size_t index = 0; index < names.size(); ++index)
        blocks.push_back(Block {.id = "blk_aaaaaaa" + std::to_string(index + 2), .kind = K::illustration,
            .text = "A brief", .image = names[index]});
    openBlocks(blocks);
    for (const auto& each : blocks) {
        SCOPED_TRACE(*each.image);
        EXPECT_FALSE(box(each.id).pictureURL());
        EXPECT_TRUE(box(each.id).pictureView()->isHidden());
        EXPECT_FALSE(box(each.id).choosePictureButton()->isHidden());
        std::unique_ptr<QMenu> menu(box(each.id).makePictureMenu());
        // Both actions are there even without a usable picture. Triggering them must not reach the
        // desktop, which the two empty lists confirm after the loop.
        menu->actions()[0]->trigger();
        menu->actions()[1]->trigger();
    }
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(desktop.shown.empty());
    EXPECT_EQ(PictureCache::shared().decodeCount(), decodes);
}

TEST_F(OddPictureNamesTest, aMissingAssetShowsTheMissingLineInsteadOfThePicture)
{
    openBlocks({Block {.id = briefID, .kind = K::illustration, .text = "A brief",
        .image = std::string("0123456789abcdef0123456789abcdef.png")}});
    // The name has the proper form, so a URL is made from it although no such file exists. That it
    // is missing comes out only when the picture is loaded, which is why the view is visible at
    // first.
    EXPECT_TRUE(box().pictureURL());
    EXPECT_FALSE(box().pictureView()->isHidden());
    EXPECT_TRUE(box().choosePictureButton()->isHidden());
    ASSERT_TRUE(waitForQt([&] { return box().pictureView()->isMissing(); }));
    settle();
    // The view gives up the height it reserves while loading and shrinks to what the missing line
    // needs, without vanishing altogether.
    EXPECT_LT(box().pictureView()->height(), PictureView::loadingHeight);
    EXPECT_GT(box().pictureView()->height(), 0);
}

} // namespace

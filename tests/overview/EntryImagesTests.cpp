/*
 * Covers the pictures of an entry: adding them by drop, file dialog or direct import, then moving,
 * captioning, removing, opening and revealing them. The fixture holds a project with a single
 * entry, shows its page and writes source pictures to a temporary folder, while a recorder takes
 * the place of the desktop so that no program is started. Most checks compare the stored image
 * list with the cells on the page, and some look at the asset files in the library as well. The
 * last test stands apart from the fixture and talks to a file manager over a session bus.
 */
#include "core/DesktopServices.h"
#include "core/FileReveal.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "overview/Page.h"
#include "overview/PagesTestSupport.h"
#include "overview/ThumbnailLoader.h"
#include "overview/entry/EntryImageCell.h"
#include "overview/entry/EntryImagesBox.h"
#include "overview/entry/EntryView.h"
#include "overview/entry/PictureFileImport.h"
#include "store/EntryOperations.h"
#include "store/ProjectStorage.h"
#include "store/StoreError.h"
#include "support/TemporaryFolder.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/PillButton.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDBusConnection>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <fstream>

using namespace editortest;
namespace fs = std::filesystem;

namespace {

// What the page asked of the desktop.
class DesktopRecorder : public DesktopServices {
public:
    // Installs itself for as long as it lives, and the destructor clears the installed pointer so
    // that it can't outlast the object.
    DesktopRecorder() { DesktopServices::install(this); }
    ~DesktopRecorder() override { DesktopServices::install(nullptr); }

    bool openFile(const fs::path& file) override
    {
        // Only notes the path and reports success; nothing is opened.
        opened.push_back(file);
        return true;
    }
    bool revealFile(const fs::path& file) override
    {
        revealed.push_back(file);
        return true;
    }

    std::vector<fs::path> opened;
    std::vector<fs::path> revealed;
};

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Truncates, so writing to a name a second time replaces the file's content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

QStringList menuItems(EntryImageCell& cell)
{
    // The caller owns the menu that makeMenu returns, so it is deleted here once its items are
    // read.
    std::unique_ptr<QMenu> menu(cell.makeMenu());
    QStringList items;
    for (auto* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
    return items;
}

class EntryImagesTest : public EditorTest {
protected:
    void openWith(CodexEntry entry)
    {
        // One entry and no sections. images() and show() rely on this when they take the front
        // entry.
        auto made = makeProject(projectID, {});
        made.entries = {std::move(entry)};
        open(made);
    }
    CodexEntry ann(std::vector<EntryImage> images = {}) const
    {
        return CodexEntry {.id = "ent_aaaaaaaa", .kind = EntryKind::character, .name = "Ann", .images = std::move(images)};
    }
    EntryImagesBox& show()
    {
        // The page gets the project and the entry from one copy, so the two arguments agree.
        const auto current = *project();
        // Replaces the page of an earlier call, so a reference returned before is then no longer
        // valid.
        view = std::make_unique<EntryView>(*model, current, current.entries.front());
        view->resize(800, 1400);
        view->show();
        settle();
        return *view->imagesBox();
    }
    std::vector<EntryImage> images() const { return project()->entries.front().images; }
    // Three pictures stored as the box would store them.
    std::vector<EntryImage> addThree()
    {
        for (const auto color : {Qt::red, Qt::green, Qt::blue})
            act([&] {
                // Each picture is stored in its own act. The colours differ so that the bytes do
                // too: equal pictures share one file, as a later test shows.
                store().entries().addImage("ent_aaaaaaaa", pagestest::solidPNG(color, 40, 30), "png", "");
            });
        // Forgets the three additions, so that the undo names and undos a test checks come from
        // its own actions.
        undo->removeAllActions();
        return images();
    }
    fs::path file(const std::string& name) const { return files.path() / name; }
    QUrl url(const std::string& name) const { return QUrl::fromLocalFile(QString::fromStdString(file(name).string())); }
    std::string error() const { return model->actionError().value_or(""); }

    pagestest::ScopedDefaultLocale locale;
    const std::string projectID = "prj_aaaaaaaa";
    TemporaryFolder files;
    DesktopRecorder desktop;
    // Declared last and therefore destroyed first, while the recorder, the temporary folder and
    // the locale are still there.
    std::unique_ptr<EntryView> view;
};

TEST_F(EntryImagesTest, anEntryWithoutImagesShowsTheDropTextAndTheButtonOnly)
{
    openWith(ann());
    auto& box = show();
    EXPECT_TRUE(box.dropText()->isVisible());
    EXPECT_EQ(box.dropText()->text(), QStringLiteral("Drop a character reference, a map or a mood picture here."));
    EXPECT_TRUE(box.addButton()->isVisible());
    EXPECT_EQ(box.addButton()->title(), QStringLiteral("Image"));
    EXPECT_TRUE(box.cells().empty());
}

TEST_F(EntryImagesTest, aDropAddsEachPictureAsAStepAndReportsTheTextFile)
{
    openWith(ann());
    auto& box = show();
    writeFile(file("one.png"), pagestest::solidPNG(Qt::red, 40, 30));
    writeFile(file("notes.txt"), {'h', 'i'});
    writeFile(file("three.png"), pagestest::solidPNG(Qt::blue, 40, 30));
    QMimeData data;
    // The text file lies between the two pictures, so the test also shows that a refused file
    // doesn't stop the ones after it.
    data.setUrls({url("one.png"), url("notes.txt"), url("three.png")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    // The events go straight to the box, without the window system. Entering has to mark the box
    // as a drop target, and the drop has to clear the mark again.
    QCoreApplication::sendEvent(&box, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(box.dropTargeted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&box, &drop);
    EXPECT_FALSE(box.dropTargeted());
    settle();

    // Two of the three files become images, and the error names the refused type.
    ASSERT_EQ(images().size(), 2u);
    EXPECT_NE(error().find(".txt"), std::string::npos) << error();
    EXPECT_EQ(box.cells().size(), 2u);
    EXPECT_FALSE(box.dropText()->isVisible());
    EXPECT_EQ(undo->undoActionName(), "Add Image");
    act([this] { undo->undo(); });
    // One undo takes back one picture, and the name of the next step is still "Add Image": a drop
    // of two pictures makes two steps, not one.
    EXPECT_EQ(images().size(), 1u);
    EXPECT_EQ(undo->undoActionName(), "Add Image");
}

TEST_F(EntryImagesTest, filesThatAreNoPictureOfThisComputerAreRefusedWithoutReadingThem)
{
    // Makes a file of the given length without writing data, so that even 30 GB need next to no
    // disk space. The assertions end only this lambda, not the test.
    const auto sparse = [&](const std::string& name, off_t size) {
        const int descriptor = ::open(file(name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::ftruncate(descriptor, size), 0);
        ::close(descriptor);
    };
    sparse("thirty-mb.png", 30LL << 20);
    // The shift needs the LL suffix, as the result doesn't fit an int. 30 shifted by 30 is 30
    // times 1024 MB, the 30720 MB of the expected message; shifted by 20 it is 30 MB.
    sparse("thirty-gb.png", 30LL << 30);
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    // /dev/zero below never ends either. Both have to be refused by what they are, not by what
    // reading them gives.
    ASSERT_EQ(::mkfifo(file("pipe.png").c_str(), 0600), 0);
    fs::create_directory(file("folder.png"));
    const std::string local = "Only files on this computer can be added.";
    const std::pair<QUrl, std::string> cases[] = {
        {url("thirty-mb.png"), "The image is 30 MB; the limit is 25 MB."},
        {url("thirty-gb.png"), "The image is 30720 MB; the limit is 25 MB."},
        {url("pipe.png"), local},
        {url("folder.png"), local},
        {QUrl::fromLocalFile(QStringLiteral("/dev/zero")), local},
        {QUrl(QStringLiteral("http://example.com/map.png")), local},
        {url("gone.png"), "Could not read " + file("gone.png").string() + ": No such file or directory."},
    };
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source.toString().toStdString());
        try {
            // Has to throw for each source; a normal return is recorded as a failure, and the loop
            // goes on with the next case.
            importPictureFile(source);
            ADD_FAILURE() << "read";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }

    // Through the page: text named .png, then the same picture twice.
    openWith(ann());
    auto& box = show();
    // The extension passes but the content is no picture, so the refusal has to come from the
    // bytes.
    writeFile(file("text.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    writeFile(file("a.png"), pagestest::solidPNG(Qt::red, 40, 30));
    writeFile(file("b.png"), pagestest::solidPNG(Qt::red, 40, 30));
    act([&] { box.importFiles({url("text.png")}); });
    settle();
    EXPECT_EQ(error(), "The file is not a picture Vellory can read.");
    EXPECT_TRUE(images().empty());
    act([&] { box.importFiles({url("a.png"), url("b.png")}); });
    settle();
    ASSERT_EQ(images().size(), 2u);
    // Equal bytes give two images in the entry that name the same stored file.
    EXPECT_EQ(images()[0].file, images()[1].file);
    const auto assets = home.library() / "Assets" / projectID;
    // The assets folder of the project therefore holds a single file for both.
    EXPECT_EQ(std::distance(fs::directory_iterator(assets), fs::directory_iterator()), 1);
}

TEST_F(EntryImagesTest, movesStopAtTheEndsAndUndoBringsARemovedImageBackInItsPlace)
{
    openWith(ann());
    const auto three = addThree();
    // Cuts the list down to its first image. It is then both the first and the last, so both moves
    // have to be off.
    act([&] {
        store().entries().update(
            "ent_aaaaaaaa", EntryUpdate().set<&CodexEntry::images>(std::vector {three[0]}), true);
    });
    undo->removeAllActions();
    auto& box = show();
    EXPECT_EQ(menuItems(*box.cell(three[0].id)),
        (QStringList {"Open", "Show in File Manager", "-", "Move Earlier (off)", "Move Later (off)", "-", "Remove Image"}));

    // Puts all three back, with a caption on the middle one. This list is also what the final undo
    // has to restore.
    auto withCaption = three;
    withCaption[1].caption = "The quay at dusk";
    act([&] {
        store().entries().update("ent_aaaaaaaa", EntryUpdate().set<&CodexEntry::images>(withCaption), true);
    });
    undo->removeAllActions();
    EXPECT_TRUE(menuItems(*box.cell(three[0].id)).contains("Move Earlier (off)"));
    EXPECT_TRUE(menuItems(*box.cell(three[0].id)).contains("Move Later"));
    EXPECT_TRUE(menuItems(*box.cell(three[2].id)).contains("Move Later (off)"));
    EXPECT_EQ(box.cell(three[1].id)->caption()->text(), QStringLiteral("The quay at dusk"));

    // Moves the last image from index 2 to index 1. The undo after it restores the order, which
    // the comparison with withCaption at the end needs.
    act([&] { box.move(three[2].id, -1); });
    EXPECT_EQ(images()[1].id, three[2].id);
    EXPECT_EQ(undo->undoActionName(), "Edit Entry");
    act([this] { undo->undo(); });

    // Resolved before the removal, so that the path can still be checked once the image has left
    // the entry.
    const auto asset = *store().resolveAssetURL(three[1], projectID);
    act([&] { box.remove(three[1].id); });
    EXPECT_EQ(images().size(), 2u);
    EXPECT_EQ(box.cell(three[1].id), nullptr);
    // Removing an image leaves its file in the library; without it, undo would bring back an image
    // with nothing to show.
    EXPECT_TRUE(fs::exists(asset));
    act([this] { undo->undo(); });
    // Compares the whole list, so the position and the caption have to return as well as the
    // image.
    EXPECT_EQ(images(), withCaption);
    EXPECT_EQ(box.cell(three[1].id)->caption()->text(), QStringLiteral("The quay at dusk"));
}

TEST_F(EntryImagesTest, aMissingFileShowsItsPlaceholderAndAForeignNameReachesNoFile)
{
    // As a project file may hold them: two pictures of ours and a name that is not ours.
    home.addProjects({});
    // Works on the library directly, so that the pictures are already stored when the project that
    // names them is opened.
    ProjectStorage storage(home.library());
    const auto stored = [&](const QColor& color) {
        const auto bytes = pagestest::solidPNG(color, 900, 700);
        // The view points into bytes, which lives until the import has returned.
        return storage.importImage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "png", projectID);
    };
    // The third name climbs out of the assets folder by "..". It must resolve to nothing, whether
    // or not such a file exists.
    const std::vector<EntryImage> three {
        {"img_aaaaaaaa", stored(Qt::red), ""}, {"img_bbbbbbbb", stored(Qt::green), ""}, {"img_cccccccc", "../../x.png", ""}};
    openWith(ann(three));
    // A name of the right form resolves while its file is there. The path is kept because the file
    // is deleted next.
    const auto missing = *store().resolveAssetURL(three[1], projectID);
    ASSERT_TRUE(store().resolveAssetURL(three[0], projectID));
    EXPECT_FALSE(store().resolveAssetURL(three[2], projectID));
    // The second picture's file is deleted behind the application's back.
    fs::remove(missing);
    // Without this, a thumbnail kept in memory could hide that the file is gone.
    ThumbnailLoader::shared().clearCache();
    auto& box = show();
    view->page()->ensureWidgetVisible(box.cells().front());
    // Thumbnails arrive some time after the page is shown, so this waits until the first has
    // loaded and the other two have failed.
    ASSERT_TRUE(waitUntil([&] {
        return !box.cell(three[0].id)->thumbnail()->thumbnail().isNull() && box.cell(three[1].id)->thumbnail()->failed()
            && box.cell(three[2].id)->thumbnail()->failed();
    }));
    // The stored picture is 900 pixels wide; the thumbnail may not be wider than the loader's
    // limit.
    EXPECT_LE(box.cell(three[0].id)->thumbnail()->thumbnail().width(), ThumbnailLoader::maxPixelSize);
    // A missing file still has a valid place in the library, so its cell keeps both actions. The
    // foreign name has no such place, and its menu starts at the separator.
    EXPECT_EQ(menuItems(*box.cell(three[1].id)).mid(0, 2), (QStringList {"Open", "Show in File Manager"}));

    auto* foreign = box.cell(three[2].id);
    EXPECT_EQ(menuItems(*foreign).first(), QStringLiteral("-"));
    // Tries the double click and both calls that the page offers. None may pass a path to the
    // desktop.
    QTest::mouseDClick(foreign->thumbnail(), Qt::LeftButton);
    box.open(three[2].id);
    box.reveal(three[2].id);
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_TRUE(desktop.revealed.empty());

    QTest::mouseDClick(box.cell(three[0].id)->thumbnail(), Qt::LeftButton);
    std::unique_ptr<QMenu> menu(box.cell(three[1].id)->makeMenu());
    // Index 1 is "Show in File Manager". The path of the deleted file is passed on all the same;
    // the page leaves it to the desktop to deal with the missing file.
    menu->actions()[1]->trigger();
    EXPECT_EQ(desktop.opened, (std::vector {*store().resolveAssetURL(three[0], projectID)}));
    EXPECT_EQ(desktop.revealed, (std::vector {missing}));
}

TEST_F(EntryImagesTest, theImageButtonAsksForPicturesForThisEntryAndCaptionsTakeNoStep)
{
    openWith(ann());
    auto& box = show();
    writeFile(file("map.png"), pagestest::solidPNG(Qt::darkGreen, 40, 30));
    act([&] { box.addButton()->click(); });
    // A QPointer turns null when the dialog is destroyed, which is how the test sees further down
    // that accepting it also got rid of it.
    QPointer<QFileDialog> dialog = box.fileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose images for Ann"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // Qt's own dialog, as a desktop without a portal has it: the path pasted, then Return.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The name looked up is that of the line edit inside Qt's own dialog. A native dialog would
    // have no such child, and the test would stop here.
    ASSERT_NE(name, nullptr);
    name->setText(url("map.png").toLocalFile());
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    EXPECT_FALSE(dialog);
    ASSERT_EQ(images().size(), 1u);
    // Clears the step that added the picture, so that the check of the undo name after typing is
    // not answered by it.
    undo->removeAllActions();

    auto* caption = box.cell(images()[0].id)->caption();
    caption->setFocus();
    // The caption has to reach the store from typing alone, without Return or leaving the field.
    act([&] { QTest::keyClicks(caption, QStringLiteral("Harbour map")); });
    settle();
    EXPECT_EQ(images()[0].caption, "Harbour map");
    EXPECT_NE(undo->undoActionName(), "Add Image");
}

// A file manager on the bus, as far as ShowItems goes.
class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Collects the addresses of all calls, so an unexpected second call would show up in the
    // comparison.
    QStringList shown;

public Q_SLOTS:
    // The slot's name and its two parameters have to match the D-Bus method that is called. The
    // second, a startup id, is not used.
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

TEST(OnSessionBus, revealAsksTheFileManagerElseOpensTheFolder)
{
    // The test takes the file manager's name on the bus. On a desktop's real session bus that
    // could clash with the running file manager, so it runs only when the variable is set.
    if (!std::getenv("VELLORY_TEST_SESSION_BUS"))
        GTEST_SKIP() << "runs in the pages_session_bus test, on a private session bus";
    TemporaryFolder folder;
    const auto picture = folder.path() / "0123456789abcdef0123456789abcdef.png";
    std::ofstream(picture) << "x";
    std::vector<QUrl> openedFolders;
    // The first route is the real bus call, the second a lambda that records the folder instead of
    // opening it. This way the test covers the true call but opens no window.
    const FileReveal::Routes routes {FileReveal::systemRoutes().showItems, [&](const QUrl& opened) {
                                         openedFolders.push_back(opened);
                                         return true;
                                     }};

    FileManagerStandIn fileManager;
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    // ExportAllSlots is what makes ShowItems callable over the bus; the class has no other way to
    // be reached.
    ASSERT_TRUE(bus.registerObject(
        QStringLiteral("/org/freedesktop/FileManager1"), &fileManager, QDBusConnection::ExportAllSlots));
    EXPECT_EQ(FileReveal::reveal(picture, routes), FileReveal::Outcome::shown);
    // The address sent is a fully encoded file URL, not a plain path.
    EXPECT_EQ(fileManager.shown,
        QStringList {QUrl::fromLocalFile(QString::fromStdString(picture.string())).toString(QUrl::FullyEncoded)});
    // With the object and the name gone the call has nobody to answer it, so the second reveal has
    // to fall back to the folder.
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));

    EXPECT_EQ(FileReveal::reveal(picture, routes), FileReveal::Outcome::folderOpened);
    // Exactly one folder is recorded, which also proves that the first reveal, answered by the
    // file manager, opened none.
    EXPECT_EQ(openedFolders, (std::vector {QUrl::fromLocalFile(QString::fromStdString(folder.path().string()))}));
}

} // namespace

#include "EntryImagesTests.moc"

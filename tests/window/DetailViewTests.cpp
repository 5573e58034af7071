/*
 * Checks the detail side of the main window against a real store and real files: which view a
 * selection leads to, how the storage banner reports failed saves and loads, and how a file is
 * revealed on the desktop. The route is compared as data and the content by pointer or type, so a
 * needless rebuild shows up even when the route is right. The banner tests break the projects
 * folder on disk, so the messages come from real failures. The reveal test replaces both desktop
 * calls with recording functions.
 */
#include "core/FileReveal.h"
#include "editor/page/DeferredSectionEditor.h"
#include "store/BlockOperations.h"
#include "store/ProjectOperations.h"
#include "store/SectionOperations.h"
#include "support/WindowTestSupport.h"
#include "widgets/Fonts.h"
#include "widgets/PillButton.h"
#include "window/DetailView.h"
#include "window/RootView.h"
#include "window/StorageBanner.h"
#include "window/WelcomeView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextLayout>

#include <fstream>

using namespace apptest;
using Kind = DetailView::Route::Kind;

namespace {

DetailView& detailOf(const OpenWindow& opened)
{
    return *opened.window->rootView().detail();
}

} // namespace

TEST(DetailView, showsWhatTheSelectionNamesAndRebuildsOnlyWhenThatChanges)
{
    OpenWindow opened;
    auto& view = detailOf(opened);
    EXPECT_EQ(view.route().kind, Kind::overview);

    opened.model->setSelection(SidebarItem::entry(opened.ferry.entries[0].id));
    EXPECT_EQ(view.route().kind, Kind::entry);

    opened.model->setSelection(SidebarItem::section(opened.crossing().id));
    ASSERT_EQ(view.route().kind, Kind::section);
    auto* editor = qobject_cast<DeferredSectionEditor*>(view.content());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->sectionID(), opened.crossing().id);

    // Four changes that keep the selected section the same: selecting it again, renaming its
    // neighbour, editing its own text and adding another project. Had one of them rebuilt the
    // content, the pointer compared below would differ.
    opened.model->setSelection(SidebarItem::section(opened.crossing().id));
    opened.store().sections().update(opened.part().children[1].id, {.title = std::string("Elsewhere")}, true);
    opened.store().blocks().setText(opened.crossing().blocks[0].id, "Typed in the section itself.");
    opened.store().library().addSample();
    EXPECT_EQ(view.content(), editor) << "the same section keeps its editor";

    // An MCP client deletes the selected section: the selection moves to its neighbour.
    const auto neighbour = opened.part().children[1].id;
    opened.store().sections().remove(opened.crossing().id);
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(neighbour));
    ASSERT_EQ(view.route().kind, Kind::section);
    EXPECT_EQ(view.route().id, neighbour);

    // A selection of nothing there.
    opened.model->setSelection(SidebarItem::entry("ent_gonegone"));
    EXPECT_EQ(view.route().kind, Kind::nothingSelected);
    // The route is compared straight after the selection changes, the widget that stands for it
    // only after settling.
    settle();
    EXPECT_EQ(view.content()->objectName(), QStringLiteral("nothingSelected"));
    QStringList texts;
    for (auto* label : view.content()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Nothing selected")));

    opened.model->setProjectID(std::nullopt);
    EXPECT_EQ(view.route().kind, Kind::welcome);
    EXPECT_NE(qobject_cast<WelcomeView*>(view.content()), nullptr);
    // This section still exists in the store, so only the missing project can keep the route at
    // welcome.
    opened.model->setSelection(SidebarItem::section(opened.part().id));
    EXPECT_EQ(view.route().kind, Kind::welcome) << "whatever the selection";
}

TEST(StorageBanner, aSaveFailureShowsUntilARetrySucceeds)
{
    OpenWindow opened;
    auto& banner = *detailOf(opened).banner();
    EXPECT_FALSE(banner.isVisible());

    // A file where the projects folder was: no write can succeed, not even as root.
    const auto projects = opened.home.library() / "Projects";
    // Moved aside and not deleted, so that the same folder can come back for the retry that
    // succeeds.
    std::filesystem::rename(projects, opened.home.library() / "Projects aside");
    std::ofstream(projects) << "in the way";
    opened.store().library().update(opened.ferry.id, {.title = std::string("Renamed")}, false);
    // Forces the write now, so the banner can be checked without waiting. The "Renamed" expected
    // in the message is the project's new title, not a word about what happened.
    opened.store().flushDirty();
    EXPECT_TRUE(banner.isVisible());
    EXPECT_TRUE(banner.saveMessage().startsWith(QStringLiteral("Changes are not saved. Renamed: ")))
        << banner.saveMessage().toStdString();
    EXPECT_EQ(banner.loadMessage(), QString());

    // The file is still in the way, so this retry fails as well and the message has to stay.
    banner.retryButton()->click();
    EXPECT_TRUE(banner.saveMessage().startsWith(QStringLiteral("Changes are not saved. ")));

    // The blocking file has to go first: a folder cannot be renamed onto an existing file.
    std::filesystem::remove(projects);
    std::filesystem::rename(opened.home.library() / "Projects aside", projects);
    banner.retryButton()->click();
    EXPECT_EQ(banner.saveMessage(), QString());
    EXPECT_FALSE(banner.isVisible());
    EXPECT_TRUE(std::filesystem::exists(projects / (opened.ferry.id + ".json")));
}

TEST(StorageBanner, aLoadFailureStaysUntilDismissed)
{
    AppHome home;
    home.addProjects({SampleData::project()});
    // Written before the model is made, so that loading meets a file that is not valid JSON. The
    // good project beside it is there to be loaded as usual.
    std::ofstream(home.library() / "Projects" / "prj_broken22.json") << "{ not a project";
    auto model = home.makeModel();
    MainWindow window(*model);
    window.show();
    auto& banner = *window.rootView().detail()->banner();
    EXPECT_TRUE(banner.isVisible());
    EXPECT_TRUE(banner.loadMessage().contains(QStringLiteral("prj_broken22.json")))
        << banner.loadMessage().toStdString();

    model->store().flushDirty();
    EXPECT_FALSE(banner.loadMessage().isEmpty()) << "saving does not clear it";
    banner.dismissButton()->click();
    EXPECT_EQ(banner.loadMessage(), QString());
    EXPECT_FALSE(banner.isVisible());
}

TEST(StorageBanner, aLongMessageIsCutAfterThreeLines)
{
    const QFont font = sansFont(12);
    const QString shortMessage = QStringLiteral("Changes are not saved. Draft: Disk full.");
    // A message that fits comes back unchanged, without an ellipsis.
    EXPECT_EQ(StorageBanner::clampedMessage(shortMessage, font, 400), shortMessage);

    QString longMessage = QStringLiteral("Changes are not saved.");
    // Thirty entries of 36 or 37 characters bring the message to 1,122 characters, far more than
    // three lines of 400 pixels hold at this font size.
    for (int project = 0; project < 30; ++project)
        longMessage += QStringLiteral(" Project %1: No space left on device;").arg(project);
    const QString shown = StorageBanner::clampedMessage(longMessage, font, 400);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // chopped(1) takes off the ellipsis. At most 60 characters of the rest are compared, enough to
    // show that the cut keeps the beginning of the message.
    EXPECT_TRUE(longMessage.startsWith(shown.chopped(1).left(60)));
    // Lays the shortened text out again with the same font and width, independently of the banner,
    // and counts the lines. Exactly three are expected, so cutting too early fails as well as
    // cutting too late.
    QTextLayout layout(shown, font);
    layout.beginLayout();
    int lines = 0;
    for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line ends, so it must be set before the next line is
        // created. Once the text is used up, createLine() returns an invalid line and the loop
        // stops.
        line.setLineWidth(400);
        ++lines;
    }
    layout.endLayout();
    EXPECT_EQ(lines, 3);
}

TEST(FileReveal, selectsTheItemElseOpensItsFolder)
{
    const TemporaryFolder folder;
    const auto file = folder / "settings.json";
    std::ofstream(file) << "{}";
    struct Case {
        const char* name;
        std::filesystem::path item;
        bool managerAnswers;
        bool folderOpens;
        FileReveal::Outcome outcome;
        QUrl opened;
    };
    const QUrl folderURL = QUrl::fromLocalFile(QString::fromStdString(folder.path().string()));
    // The last column is the URL passed to the folder route. It is empty only where the manager
    // answers, since the folder is then not tried. When nothing answers, the folder was still
    // asked for, so its URL is recorded although the outcome is failed. A folder falls back to
    // itself, not to its parent.
    const Case cases[] = {
        {"a file manager selects it", file, true, true, FileReveal::Outcome::shown, {}},
        {"a file's folder opens", file, false, true, FileReveal::Outcome::folderOpened, folderURL},
        {"a folder opens itself", folder.path(), false, true, FileReveal::Outcome::folderOpened, folderURL},
        {"nothing answers", file, false, false, FileReveal::Outcome::failed, folderURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString asked;
        QUrl opened;
        // Both routes record their argument and return the row's answer, so no file manager
        // starts. The first must receive the item's own encoded URL in every row, even where it
        // then declines.
        const FileReveal::Routes routes {[&](const QString& uri) {
                                             asked = uri;
                                             return c.managerAnswers;
                                         },
            [&](const QUrl& url) {
                opened = url;
                return c.folderOpens;
            }};
        EXPECT_EQ(FileReveal::reveal(c.item, routes), c.outcome);
        EXPECT_EQ(
            asked, QUrl::fromLocalFile(QString::fromStdString(c.item.string())).toString(QUrl::FullyEncoded));
        EXPECT_EQ(opened, c.opened);
    }
}

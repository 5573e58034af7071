#include "app/WindowTestSupport.h"
#include "book/ExportSheet.h"
#include "editor/header/SectionHeader.h"
#include "editor/page/DeferredSectionEditor.h"
#include "editor/page/SectionPage.h"
#include "editor/review/RelativeDate.h"
#include "export/ExportOptions.h"
#include "overview/Page.h"
#include "overview/progress/ProgressPanel.h"
#include "overview/project/OverviewView.h"
#include "settings/SettingsWindow.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "widgets/EditableTitle.h"
#include "window/DetailView.h"
#include "window/RootView.h"
#include "window/VelloryApp.h"

#include <gtest/gtest.h>
#include <time.h>

#include <QDialog>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace apptest;

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The main thread's own processor time.
nanoseconds threadTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// Counts the layout requests delivered anywhere, by the class of the object they reach.
class LayoutRequests : public QObject {
public:
    LayoutRequests() { qApp->installEventFilter(this); }
    ~LayoutRequests() override { qApp->removeEventFilter(this); }

    int count() const { return count_; }
    int countAt(const QObject* receiver) const
    {
        const auto found = byReceiver_.find(receiver);
        return found == byReceiver_.end() ? 0 : found->second;
    }
    std::string receivers() const
    {
        std::string listed;
        for (const auto& [name, times] : byClass_)
            listed += name + " ×" + std::to_string(times) + " ";
        return listed;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            ++count_;
            ++byClass_[watched->metaObject()->className()];
            ++byReceiver_[watched];
        }
        return false;
    }

private:
    int count_ = 0;
    std::map<std::string, int> byClass_;
    std::map<const QObject*, int> byReceiver_;
};

struct IdleSpan {
    nanoseconds wall {};
    nanoseconds processor {};
    int layoutRequests = 0;
    std::string receivers;
};

// The application's event loop running, as it runs while the author reads or thinks, for the span.
IdleSpan runFor(milliseconds span)
{
    LayoutRequests requests;
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    const auto startWall = std::chrono::steady_clock::now();
    const auto startProcessor = threadTime();
    loop.exec();
    return {std::chrono::steady_clock::now() - startWall, threadTime() - startProcessor, requests.count(),
        requests.receivers()};
}

bool quiet(const IdleSpan& span)
{
    return span.processor * 50 < span.wall && span.layoutRequests == 0;
}

// Lets the page finish what it started when shown (work handed to other threads comes back late on
// a busy machine) until half a second passes quietly, for ten seconds at most: a view that never
// settles is then caught by the measure that follows.
void settleUntilQuiet()
{
    runFor(milliseconds(1000));
    for (int tries = 0; tries < 18 && !quiet(runFor(milliseconds(500))); ++tries) { }
}

// The whole application on a library of its own, with the sample in it unless the welcome is
// wanted, its main window shown and active at the default size.
struct Application {
    AppHome home;
    Project ferry = SampleData::project();
    std::unique_ptr<VelloryApp> app;

    explicit Application(bool withSample)
    {
        if (withSample)
            home.addProjects({ferry});
        app = std::make_unique<VelloryApp>(mainQueue());
        auto& window = app->mainWindow();
        window.resize(1200, 760);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (withSample)
            model().setProjectID(ferry.id);
        settle();
    }
    ~Application() { app.reset(); }

    AppModel& model() const { return app->model(); }
    QWidget* content() const { return app->mainWindow().rootView().detail()->content(); }
    SectionPage* sectionPage() const
    {
        auto* editor = qobject_cast<DeferredSectionEditor*>(content());
        return editor ? editor->page() : nullptr;
    }
    const Section& part() const { return ferry.sections[0]; }
    const Section& crossing() const { return part().children[0]; }
    const Section& farShore() const { return part().children[1]; }

    void openSection(const std::string& sectionID) const
    {
        model().setSelection(SidebarItem::section(sectionID));
        EXPECT_TRUE(waitFor([this] { return sectionPage() != nullptr; }));
    }
    // The export sheet for the format and print, once its preview plan is made.
    void openExport(ExportFormat format, PrintAs printAs) const
    {
        auto options = ExportOptions::defaults(ProjectKind::novel);
        options.format = format;
        options.printAs = printAs;
        options.save(ferry.id, model().defaults());
        model().setShowingExport(true);
        auto* sheet = app->mainWindow().exportSheet()->findChild<ExportSheet*>();
        EXPECT_TRUE(waitFor([sheet] { return !sheet->planning(); }, 30000));
    }
    void openSettings(SettingsWindow::Tab tab) const
    {
        app->openSettings();
        app->settingsWindow().tabs()->setCurrentIndex(tab);
        QApplication::setActiveWindow(&app->settingsWindow());
    }
};

struct Shown {
    const char* name;
    bool withSample = true;
    std::function<void(Application&)> show = nullptr;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << shown.name;
}

const Shown pages[] = {
    {"welcome", false},
    {"overview", true, [](Application& a) { a.model().setSelection(SidebarItem::overview()); }},
    {"chapterWithReviewCards", true, [](Application& a) { a.openSection(a.crossing().id); }},
    {"emptyChapter", true, [](Application& a) { a.openSection(a.farShore().id); }},
    {"partWithItsGrid", true, [](Application& a) { a.openSection(a.part().id); }},
    {"chapterInRead", true,
        [](Application& a) {
            a.openSection(a.crossing().id);
            a.sectionPage()->setMode(SectionMode::read);
        }},
    {"entry", true,
        [](Application& a) { a.model().setSelection(SidebarItem::entry(a.ferry.entries[0].id)); }},
    {"progress", true,
        [](Application& a) {
            a.model().setSelection(SidebarItem::overview());
            settle();
            auto* overview = qobject_cast<OverviewView*>(a.content());
            ASSERT_NE(overview, nullptr);
            overview->page()->ensureWidgetVisible(overview->progressPanel());
        }},
    {"settingsGeneral", true, [](Application& a) { a.openSettings(SettingsWindow::general); }},
    {"settingsAssistant", true, [](Application& a) { a.openSettings(SettingsWindow::assistant); }},
    {"settingsMCP", true, [](Application& a) { a.openSettings(SettingsWindow::mcp); }},
    {"settingsTools", true, [](Application& a) { a.openSettings(SettingsWindow::tools); }},
    {"settingsPrivacy", true, [](Application& a) { a.openSettings(SettingsWindow::privacy); }},
    {"exportPDF", true, [](Application& a) { a.openExport(ExportFormat::pdf, PrintAs::pages); }},
    {"exportSheets", true, [](Application& a) { a.openExport(ExportFormat::pdf, PrintAs::sheets); }},
    {"newProject", true, [](Application& a) { a.model().setShowingNewProject(true); }},
};

// A page the author leaves alone costs nothing: once it has settled, the main thread sleeps in the
// event loop, waking only for timers slower than once a second (the comments' dates), and nothing
// asks for a layout. A view whose layout asked for itself again would hold a processor core for as
// long as it is shown.
// The sample's comments are written as it opens, and a comment's date counts its seconds through
// its first minute; the clock is set past that minute, where a date changes twice a minute at most.
class IdleWindow : public ::testing::TestWithParam<Shown> {
protected:
    IdleWindow()
    {
        RelativeDateClock::shared().setClock(
            [] { return std::chrono::system_clock::now() + std::chrono::minutes(5); });
    }
    ~IdleWindow() override
    {
        RelativeDateClock::shared().setClock([] { return std::chrono::system_clock::now(); });
    }
};

TEST_P(IdleWindow, aPageLeftAloneSleepsAndLaysNothingOut)
{
    Application application(GetParam().withSample);
    if (GetParam().show)
        GetParam().show(application);
    settleUntilQuiet();

    const auto idle = runFor(milliseconds(2000));
    EXPECT_LT(idle.processor * 50, idle.wall)
        << "under 2 %: the main thread worked "
        << std::chrono::duration_cast<milliseconds>(idle.processor).count() << " ms of "
        << std::chrono::duration_cast<milliseconds>(idle.wall).count() << " ms";
    EXPECT_EQ(idle.layoutRequests, 0) << idle.receivers;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, IdleWindow, ::testing::ValuesIn(pages),
    [](const ::testing::TestParamInfo<Shown>& info) { return std::string(info.param.name); });

// The header's controls taking another line reach the page, which moves the title with them, once;
// then nothing more is asked for.
TEST(IdleWindowHeader, aChangeOfTheControlsReachesThePageOnceAndThenNothingMore)
{
    Application application(true);
    const auto& chapter = application.crossing();
    application.openSection(chapter.id);
    auto& store = application.model().store();
    // A resolved comment brings the resolved switch beside the tabs, still on one line.
    store.review().setCommentResolved(chapter.blocks[1].comments.front().id, true);
    runFor(milliseconds(300));
    auto* page = application.sectionPage();
    ASSERT_NE(page, nullptr);
    auto& header = *page->header();
    const auto titleTop = [&] { return header.title().mapTo(page->viewport(), QPoint()).y(); };
    const int oneLine = titleTop();

    const struct {
        const char* name;
        std::optional<std::int64_t> target;
        bool wrapped;
    } steps[] = {
        {"a word target widens the words past the line", 1500, true},
        {"without it the controls fit on one line again", std::nullopt, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        LayoutRequests requests;
        store.sections().setWordTarget(chapter.id, step.target);
        runFor(milliseconds(300));
        EXPECT_EQ(requests.countAt(page->viewport()), 1) << "the page hears of the header's new height once";
        EXPECT_EQ(titleTop() > oneLine, step.wrapped);
        EXPECT_EQ(header.height(), header.heightForWidth(header.width()));
        const auto after = runFor(milliseconds(500));
        EXPECT_EQ(after.layoutRequests, 0) << after.receivers;
    }
}

} // namespace

// vellory-shot [--size WxH] VIEW OUT.png | --list (each view with its size)
//
// Renders one view of the application to a PNG, the same on every run: offscreen, in private XDG
// folders, with the library holding "The Night Ferry" of tests/fixtures/night-ferry.json, a fixed
// clock and time zone, the light palette and the MCP server (when it runs) on a port of the system's
// choosing.

#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/review/RelativeDate.h"
#include "mcp/server/MCPServer.h"
#include "model/file/ProjectFile.h"
#include "overview/ThumbnailLoader.h"
#include "store/LibraryStore.h"
#include "store/ProjectStorage.h"
#include "support/TestFonts.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/ScreenFit.h"
#include "window/VelloryApp.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QMargins>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using namespace vellory;

constexpr int usageError = 64;

int usage()
{
    std::fputs("usage: vellory-shot [--size WxH] VIEW OUT.png\n       vellory-shot --list\n", stderr);
    return usageError;
}

std::string viewList()
{
    std::string list;
    for (const auto& view : shot::shotViews())
        list += std::string(view.name) + " " + std::to_string(view.size.width()) + "x"
            + std::to_string(view.size.height()) + "\n";
    return list;
}

std::string viewNames(const char* separator)
{
    std::string names;
    for (const auto& view : shot::shotViews()) {
        if (!names.empty())
            names += separator;
        names += view.name;
    }
    return names;
}

std::optional<QSize> parseSize(std::string_view text)
{
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    bool wide = false;
    bool high = false;
    const int width = QString::fromUtf8(text.substr(0, x)).toInt(&wide);
    const int height = QString::fromUtf8(text.substr(x + 1)).toInt(&high);
    if (!wide || !high || width <= 0 || height <= 0 || width > 8000 || height > 8000)
        return std::nullopt;
    return QSize(width, height);
}

// Private XDG folders and library for one run, removed at the end.
class PrivateFolders {
public:
    PrivateFolders()
    {
        std::string pattern = (fs::temp_directory_path() / "vellory-shot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("vellory-shot: cannot make a temporary folder");
        root_ = pattern;
        for (const char* name : {"config", "data", "cache", "runtime"})
            fs::create_directory(root_ / name);
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        ::setenv("VELLORY_LIBRARY", library().c_str(), 1);
        ::setenv("VELLORY_MCP_PORT", "0", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Days and times of day the same in every time zone.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ::unsetenv("QT_SCALE_FACTOR");
    }
    ~PrivateFolders()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path library() const { return root_ / "library"; }

private:
    fs::path root_;
};

void installNightFerry(const fs::path& library)
{
    std::ifstream file(fs::path(VELLORY_FIXTURES) / "night-ferry.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    ProjectStorage storage(library);
    storage.createFolders();
    storage.save(ProjectFile::read(text.str()));
}

// What the platform puts round a window.
QMargins frameMargins()
{
    QWidget probe;
    probe.resize(10, 10);
    probe.show();
    return app::ScreenFit::decoration(probe);
}

// A dialog or menu of the view drawn over it: where asked, else where a window-modal dialog appears
// (centred, near the top).
void drawOverlay(QImage& image, QWidget& overlay, const std::function<QPoint()>& place)
{
    overlay.adjustSize();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    const QImage dialog = overlay.grab().toImage();
    const QPoint at = place ? place()
                            : QPoint((image.width() - dialog.width()) / 2,
                                std::max(0, std::min(60, image.height() - dialog.height())));
    QPainter painter(&image);
    // A window with a shape of its own (a rounded menu) is cut to it and draws its own border;
    // any other gets a hairline where the platform would put its frame.
    if (overlay.mask().isEmpty()) {
        painter.setPen(QColor(0, 0, 0, 40));
        painter.drawRect(QRect(at, dialog.size()).adjusted(-1, -1, 0, 0));
    } else {
        painter.setClipRegion(overlay.mask().translated(at));
    }
    painter.drawImage(at, dialog);
}

} // namespace

int main(int argc, char** argv)
{
    // The same picture on every machine: the tests' own fonts, not the machine's.
    vellory::testing::useTestFonts();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--list") {
        std::fputs(viewList().c_str(), stdout);
        return 0;
    }
    QSize size;
    bool sizeGiven = false;
    if (arguments.size() == 4 && arguments[0] == "--size") {
        auto parsed = parseSize(arguments[1]);
        if (!parsed)
            return usage();
        size = *parsed;
        sizeGiven = true;
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.size() != 2)
        return usage();
    const shot::ShotView* view = nullptr;
    for (const auto& candidate : shot::shotViews()) {
        if (arguments[0] == candidate.name)
            view = &candidate;
    }
    if (view == nullptr) {
        std::fprintf(stderr, "vellory-shot: there is no view \"%s\"; the views are: %s\n",
            std::string(arguments[0]).c_str(), viewNames(", ").c_str());
        return 2;
    }
    if (!sizeGiven)
        size = view->size;
    // Resolved now: a view may change the current folder before the picture is written.
    const QString output = QString::fromStdString(fs::absolute(fs::path(arguments[1])).string());

    PrivateFolders folders;
    installNightFerry(folders.library());
    if (view->prepare)
        view->prepare(folders.library());

    int qtArgc = 1;
    app::VelloryApplication application(qtArgc, argv);
    // A caret that blinks would show or not depending on how long the drawing takes.
    QApplication::setCursorFlashTime(0);
    app::VelloryApp velloryApp(application.mainQueue());
    velloryApp.model().store().setClock(shot::fixedNow);
    app::RelativeDateClock::shared().setClock(shot::fixedNow);
    velloryApp.model().mcp().setClock(
        [] { return std::chrono::time_point_cast<std::chrono::system_clock::duration>(shot::fixedNow()); });

    // The screen is the picture: a window's content fills it, with the frame the platform draws
    // round a window just outside, and sheets and alerts fit it as they would a screen that size.
    app::ScreenFit::setAvailableArea(QRect(QPoint(0, 0), size).marginsAdded(frameMargins()));
    auto shown = view->show(velloryApp);
    shown.widget->resize(size);
    shown.widget->show();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    // The thumbnails the first paint asked for.
    app::ThumbnailLoader::shared().waitForWorkers();
    for (QDeadlineTimer deadline(10000); shown.settled && !shown.settled() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    QImage image = shown.widget->grab().toImage();
    if (shown.overlay)
        drawOverlay(image, *shown.overlay, shown.overlayAt);
    if (image.size() != size) {
        std::fprintf(stderr, "vellory-shot: the view \"%s\" cannot be %dx%d; it is %dx%d\n", view->name,
            size.width(), size.height(), image.width(), image.height());
        return 1;
    }
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "vellory-shot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}

/*
 * Runs the drawing tool as a separate process and judges it by its exit code, its output and the
 * files it writes. shot() does one blocking run; the first test starts its drawing processes
 * itself so that several can work at once. That test takes views and sizes from the tool's own
 * list, draws them twice and compares the two sets. The others cover refused arguments and
 * relative paths.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <vector>

namespace {

struct Run {
    // Holds -1 for a run that did not exit normally, which cannot be mistaken for a code of the
    // tool's own.
    int exitCode;
    QString output;
    QString errors;
};

Run shot(const QStringList& arguments, const QString& workingFolder = {})
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(VELLORY_SHOT), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(VelloryShot, everyViewRendersAtItsSizeTheSameTwice)
{
    const auto list = shot({QStringLiteral("--list")});
    ASSERT_EQ(list.exitCode, 0);
    // Splits a line such as "gallery 400x300" into a name, a width and a height.
    const QRegularExpression row(QStringLiteral("^(\\S+) (\\d+)x(\\d+)$"));
    const auto lines = list.output.split(u'\n', Qt::SkipEmptyParts);
    // An empty list would leave the loops below with nothing to check, and they would pass.
    ASSERT_GE(lines.size(), 2);
    QTemporaryDir folder;
    struct View {
        QString name;
        QSize size;
    };
    std::vector<View> views;
    for (const auto& line : lines) {
        const auto match = row.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        views.push_back({match.captured(1), QSize(match.captured(2).toInt(), match.captured(3).toInt())});
    }
    auto picture = [&](const View& view, int run) {
        return folder.filePath(view.name + QStringLiteral("-%1.png").arg(run));
    };
    // Each view drawn twice, by processes of their own, four at a time, a new one started as soon
    // as one ends (never one view twice at once: some listen on a port of their own). The fonts
    // check (tests/fonts/fonts-check) names a font configuration that also sees the fonts a desktop
    // brings: the second drawing then sees them, and must still come out the same.
    constexpr std::size_t together = 4;
    const QString secondFonts = qEnvironmentVariable("VELLORY_SHOT_SECOND_FONTS");
    auto environment = [&](int run) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        if (run == 2 && !secondFonts.isEmpty())
            variables.insert(QStringLiteral("FONTCONFIG_FILE"), secondFonts);
        return variables;
    };
    auto check = [](QProcess& process) {
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.arguments().join(u' ').toStdString() << ": "
                                         << process.readAllStandardError().toStdString();
    };
    // The process sits behind a pointer because a QProcess can be neither copied nor moved, while
    // the vector has to move its elements when it grows or one is erased. The 120 s start with the
    // element, just before its process does.
    struct Drawing {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QDeadlineTimer deadline {120000};
    };
    // The second run begins when the first has ended completely, which keeps a view from being
    // drawn twice at once.
    for (int run : {1, 2}) {
        std::vector<Drawing> running;
        std::size_t next = 0;
        while (next < views.size() || !running.empty()) {
            while (next < views.size() && running.size() < together) {
                auto& process = *running.emplace_back().process;
                process.setProcessEnvironment(environment(run));
                process.start(
                    QStringLiteral(VELLORY_SHOT), {views[next].name, picture(views[next], run)});
                ++next;
            }
            // Waits at most 100 ms on the oldest process, so the loop does not spin and still
            // comes round to check the deadlines.
            running.front().process->waitForFinished(100);
            // Keeps a process that is running within its time, kills one that is past it, and
            // checks the result of one that has ended. The wait after kill() lets the process end
            // before its QProcess is destroyed.
            std::erase_if(running, [&](Drawing& drawing) {
                if (drawing.process->state() != QProcess::NotRunning && !drawing.deadline.hasExpired())
                    return false;
                if (drawing.process->state() != QProcess::NotRunning) {
                    ADD_FAILURE() << drawing.process->arguments().join(u' ').toStdString() << " took over 120 s";
                    drawing.process->kill();
                    drawing.process->waitForFinished();
                    return true;
                }
                check(*drawing.process);
                return true;
            });
        }
    }
    for (const auto& view : views) {
        SCOPED_TRACE(view.name.toStdString());
        const QImage image(picture(view, 1));
        EXPECT_EQ(image.size(), view.size);
        // Samples every seventh pixel both ways to tell a drawn view from a blank one; a picture
        // of 1000x600 gives 143 by 86 samples.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 2u) << "not one colour";
        const char* which = secondFonts.isEmpty() ? "the same picture on every run"
                                                  : "the same picture on every run, with more fonts installed or not";
        EXPECT_EQ(image, QImage(picture(view, 2))) << which;
        // The bytes are compared too, which also covers what the decoded pictures do not show,
        // such as the compression.
        EXPECT_EQ(contents(picture(view, 1)), contents(picture(view, 2))) << which;
    }

    const auto resized = folder.filePath(QStringLiteral("main-window-small.png"));
    ASSERT_EQ(
        shot({QStringLiteral("--size"), QStringLiteral("1000x600"), QStringLiteral("main-window"), resized})
            .exitCode,
        0);
    EXPECT_EQ(QImage(resized).size(), QSize(1000, 600));
}

TEST(VelloryShot, refusesUnknownViewsAndBadArguments)
{
    const auto unknown = shot({QStringLiteral("no-such-view"), QStringLiteral("/tmp/never.png")});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(unknown.errors.contains(QStringLiteral("gallery, main-window")))
        << unknown.errors.toStdString();
    // 64 answers arguments that make no usable request, here none at all and a width of 0; 1
    // answers a well-formed request that the view cannot meet.
    EXPECT_EQ(shot({}).exitCode, 64);
    EXPECT_EQ(shot({QStringLiteral("--size"), QStringLiteral("0x10"), QStringLiteral("gallery"),
                       QStringLiteral("/tmp/never.png")})
                  .exitCode,
        64);
    EXPECT_EQ(shot({QStringLiteral("--size"), QStringLiteral("400x300"), QStringLiteral("main-window"),
                       QStringLiteral("/tmp/never.png")})
                  .exitCode,
        1)
        << "the main window cannot be smaller than its minimum";
}

TEST(VelloryShot, aRelativePathIsWrittenInTheCurrentFolderOrRefusedWithAMessage)
{
    QTemporaryDir folder;
    // storage-banner moves the current folder while it brings its library up.
    for (const auto* view : {"main-window", "storage-banner"}) {
        SCOPED_TRACE(view);
        const auto name = QString::fromUtf8(view) + QStringLiteral(".png");
        // A bare name must mean the folder the tool was started in, even for a view that has moved
        // elsewhere by the time it writes.
        const auto run = shot({QString::fromUtf8(view), name}, folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        // isNull() covers both a file that is missing there and one that cannot be read as a
        // picture.
        EXPECT_FALSE(QImage(folder.filePath(name)).isNull());
    }
    const auto missing = shot({QStringLiteral("storage-banner"), QStringLiteral("no-such-folder/out.png")},
        folder.path());
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.errors.contains(QStringLiteral("cannot write"))) << missing.errors.toStdString();
}

#pragma once

// What the editor's benchmarks share besides the open project (OpenProject.h): a section's page in a
// window, the main thread's own processor time, waiting for a page's measuring, noticing repaints and
// timing keystrokes to them.

#include "OpenProject.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/SectionPage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QVBoxLayout>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchkit {

using Milliseconds = std::chrono::duration<double, std::milli>;

// A section's page in a window of its own, 1000 × 800; the window goes before its controller.
struct Page {
    std::unique_ptr<vellory::app::BlockEditorController> controller;
    std::unique_ptr<QWidget> window;
    vellory::app::SectionPage* page = nullptr;

    Page(vellory::app::AppModel& model, const std::string& sectionID)
        : controller(std::make_unique<vellory::app::BlockEditorController>(sectionID, model))
        , window(std::make_unique<QWidget>())
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new vellory::app::SectionPage(*controller, window.get());
        layout->addWidget(page);
        window->resize(1000, 800);
    }
    ~Page() { window.reset(); }
};

// The main thread's own processor time: what a step costs whatever else the machine runs.
inline Milliseconds threadTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return Milliseconds(static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
}

// The sample at that percent of the way up the sorted samples.
inline Milliseconds percentile(std::vector<Milliseconds> samples, int percent)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() * static_cast<std::size_t>(percent) / 100];
}

// Until the page has measured its rows, and what that queued has run.
inline void settle(vellory::app::SectionPage& page)
{
    while (page.isMeasuring())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

// Notices paints of the widget or any widget inside it.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& root)
        : root_(root)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    void reset() { painted_ = false; }
    // Runs the event loop until a paint went by.
    void waitForPaint()
    {
        while (!painted_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == &root_ || root_.isAncestorOf(widget)))
                painted_ = true;
        }
        return false;
    }

private:
    QWidget& root_;
    bool painted_ = false;
};

// One press and release of a letter, or of Backspace, at the widget's caret.
inline void pressKey(QWidget& field, bool letter)
{
    const auto key = letter ? Qt::Key_A : Qt::Key_Backspace;
    const auto text = letter ? QStringLiteral("a") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &press);
    QCoreApplication::sendEvent(&field, &release);
}

struct KeystrokeTimes {
    Milliseconds p95;
    // The same in the main thread's own processor time, which other programs do not stretch.
    Milliseconds p95Work;
};

// 400 key presses alternating a letter and Backspace at the field's caret, each timed to the end of
// the repaint of `root` that follows it.
inline KeystrokeTimes keystrokeP95(QWidget& field, QWidget& root)
{
    PaintWatch watch(root);
    std::vector<Milliseconds> samples;
    std::vector<Milliseconds> work;
    for (int key = 0; key < 400; ++key) {
        watch.reset();
        const auto start = std::chrono::steady_clock::now();
        const auto startWork = threadTime();
        pressKey(field, key % 2 == 0);
        watch.waitForPaint();
        samples.push_back(std::chrono::steady_clock::now() - start);
        work.push_back(threadTime() - startWork);
    }
    return {percentile(samples, 95), percentile(work, 95)};
}

// The keystroke p95 in block 1,000 of the 2,000-block section beside the same in the 10-block one,
// and their ratio: `measure(true)` times the long section, `measure(false)` the short one.
inline void longBesideShort(benchmark::State& state, const std::function<KeystrokeTimes(bool inLong)>& measure)
{
    // A first round warms the font and layout caches for both.
    measure(false);
    measure(true);
    KeystrokeTimes inLong {};
    KeystrokeTimes inShort {};
    for (auto _ : state) {
        inShort = measure(false);
        inLong = measure(true);
        state.SetIterationTime(std::chrono::duration<double>(inLong.p95).count());
    }
    state.counters["p95_2000_blocks_ms"] = inLong.p95.count();
    state.counters["p95_10_blocks_ms"] = inShort.p95.count();
    state.counters["ratio"] = inLong.p95.count() / inShort.p95.count();
    state.counters["p95_cpu_2000_blocks_ms"] = inLong.p95Work.count();
    state.counters["p95_cpu_10_blocks_ms"] = inShort.p95Work.count();
    state.counters["cpu_ratio"] = inLong.p95Work.count() / inShort.p95Work.count();
}

} // namespace benchkit

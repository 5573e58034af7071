#pragma once

// What the editor's benchmarks share besides the open project (OpenProject.h): a section's page in a
// window, the main thread's own processor time, waiting for a page's measuring, and noticing repaints.

#include "OpenProject.h"
#include "editor/BlockEditorController.h"
#include "editor/SectionPage.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QVBoxLayout>
#include <QWidget>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>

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

} // namespace benchkit

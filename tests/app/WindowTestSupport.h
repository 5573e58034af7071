#pragma once

#include "app/AppTestSupport.h"
#include "shell/app/MainWindow.h"
#include "store/LibraryStore.h"
#include "store/SampleData.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>

namespace apptest {

// The sample project in a library of its own, a model over it and its main window, shown.
struct OpenWindow {
    AppHome home;
    Project ferry = SampleData::project();
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;

    explicit OpenWindow(QSize size = {1200, 760}, bool withProject = true)
    {
        if (withProject)
            home.addProjects({ferry});
        model = home.makeModel();
        window = std::make_unique<MainWindow>(*model);
        window->resize(size);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~OpenWindow()
    {
        window.reset();
        model.reset();
    }

    LibraryStore& store() const { return model->store(); }
    const Section& part() const { return ferry.sections[0]; }
    const Section& crossing() const { return part().children[0]; }
};

// Lets queued events, deferred deletions and layout run.
inline void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Runs the event loop until the condition holds or the time is up; whether it holds.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// A left-button drag of `dx` pixels that starts at `from` inside the widget.
inline void drag(QWidget& widget, QPoint from, int dx)
{
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(
            type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}

} // namespace apptest

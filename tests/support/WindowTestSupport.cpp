/*
 * Puts a real main window over a library of its own and drives it through Qt's event loop. The
 * constructor stores the sample, makes the model and shows the window; tests then send input with
 * drag and call settle or waitFor so that its effects run before they are checked. Teardown goes
 * the other way, because the window is built on the model.
 */
#include "support/WindowTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

namespace apptest {

OpenWindow::OpenWindow(std::optional<QSize> size, bool withProject)
{
    if (withProject)
        home.addProjects({ferry});
    model = home.makeModel();
    window = std::make_unique<MainWindow>(*model);
    if (size)
        window->resize(*size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

OpenWindow::~OpenWindow()
{
    window.reset();
    model.reset();
}

void settle()
{
    // Handling an event can post others or schedule more deletions, hence several passes. Deferred
    // deletions are sent by name because processEvents alone does not carry them out outside a
    // running event loop.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition that comes true in the last round of events still counts.
    return condition();
}

void drag(QWidget& widget, QPoint from, int dx)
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

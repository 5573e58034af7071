#pragma once

#include "store/LibraryStore.h"
#include "store/SampleData.h"
#include "support/AppTestSupport.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace apptest {

// The sample project in a library of its own, a model over it and its main window, shown: at the
// size given, or without one at the size a first start makes it on the screen.
struct OpenWindow {
    AppHome home;
    Project ferry = SampleData::project();
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;

    explicit OpenWindow(std::optional<QSize> size = QSize {1200, 760}, bool withProject = true);
    ~OpenWindow();

    LibraryStore& store() const { return model->store(); }
    const Section& part() const { return ferry.sections[0]; }
    const Section& crossing() const { return part().children[0]; }
};

// Lets queued events, deferred deletions and layout run.
void settle();

// Runs the event loop until the condition holds or the time is up; whether it holds.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000);

// A left-button drag of `dx` pixels that starts at `from` inside the widget.
void drag(QWidget& widget, QPoint from, int dx);

} // namespace apptest

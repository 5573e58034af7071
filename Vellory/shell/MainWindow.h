#pragma once

#include <QMainWindow>

namespace vellory::app {

// The application's one main window.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 600;

    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace vellory::app

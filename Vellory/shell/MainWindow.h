#pragma once

#include <QMainWindow>

namespace vellory::app {

class AppMenus;
class AppModel;

// The application's one main window ("main"), with the application's menus. Closing it quits.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 600;

    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);

    AppMenus& menus() const { return *menus_; }

private:
    AppMenus* menus_;
};

} // namespace vellory::app

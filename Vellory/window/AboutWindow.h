#pragma once

#include <QDialog>

namespace vellory::app {

// "About Vellory": a small window over the main window with the wordmark, the application's name
// and version, and its build, closed by "OK" or Escape.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // "Vellory 0.1.0" and "Build 52", from what the build tells the application.
    static QString versionLine();
    static QString buildLine();
};

} // namespace vellory::app

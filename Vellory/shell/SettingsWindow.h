#pragma once

#include <QWidget>

namespace vellory::app {

// The settings window, opened from "Settings…" and whenever the model asks for it. One per
// application; closing it only hides it.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentWidth = 620;
    static constexpr int contentHeight = 640;

    explicit SettingsWindow(QWidget* parent = nullptr);

    // Shows the window, or brings it to the front when it is shown.
    void present();
};

} // namespace vellory::app

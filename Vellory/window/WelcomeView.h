#pragma once

#include <QWidget>

namespace vellory::app {

class AppModel;
class PillButton;

// What the detail pane shows while no project is open: a greeting, what the application is for,
// and the two ways in, a new project or the sample.
class WelcomeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int sentenceWidth = 560;
    static constexpr int boxesWidth = 680;

    explicit WelcomeView(AppModel& model, QWidget* parent = nullptr);

    PillButton* newProjectButton() const { return newProject_; }
    PillButton* openSampleButton() const { return openSample_; }

private:
    PillButton* newProject_;
    PillButton* openSample_;
};

} // namespace vellory::app

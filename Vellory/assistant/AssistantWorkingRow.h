#pragma once

#include "widgets/WrappedText.h"

#include <QTimer>
#include <QWidget>

#include <string>

namespace vellory {
class AssistantService;
}

namespace vellory::app {

class PillButton;

// The notice under a block (or a section's header) while the writing assistant works on it: a
// spinner, the action's title as the service names it, and "Cancel".
class AssistantWorkingRow : public QWidget {
    Q_OBJECT

public:
    AssistantWorkingRow(AssistantService& assistant, QWidget* parent = nullptr);

    // The block or section whose work it shows.
    void setSubject(std::string identifier);
    // From the service's `running`: hidden while nothing runs for the subject.
    void refresh();
    const QString& title() const { return title_; }
    // The line as shown: the title and "…", as plain text.
    const QString& shownText() const { return shown_.text(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The title's room: from the spinner's column to the button.
    int textWidth() const;

    AssistantService& assistant_;
    std::string subject_;
    QString title_;
    WrappedText shown_;
    PillButton* cancel_;
    QTimer spin_;
    int angle_ = 0;
};

} // namespace vellory::app

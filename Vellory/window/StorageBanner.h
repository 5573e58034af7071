#pragma once

#include "platform/Subscription.h"

#include <QWidget>

class QLabel;

namespace vellory::app {

class AppModel;
class PillButton;

// The strip at the top of the detail pane while the library has a problem: changes that could not
// be saved (with "Retry" and "Show Files"), and files that could not be read when the library was
// opened (with "Show Files" and "Dismiss"; they stay until dismissed). Absent otherwise, taking no
// space.
class StorageBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int messageLines = 3;

    explicit StorageBanner(AppModel& model, QWidget* parent = nullptr);

    // The full messages shown; empty while that row is hidden.
    QString saveMessage() const;
    QString loadMessage() const;
    PillButton* retryButton() const { return retry_; }
    PillButton* dismissButton() const { return dismiss_; }
    // "Show Files" of the save row, then of the load row.
    PillButton* showFilesButton(int row) const { return row == 0 ? showSaveFiles_ : showLoadFiles_; }

    // The message as shown in `width` pixels: at most three lines, the last one cut short with an
    // ellipsis when more would follow.
    static QString clampedMessage(const QString& message, const QFont& font, int width);

private:
    void refresh();
    void showFiles();

    AppModel& model_;
    QWidget* saveRow_;
    QWidget* loadRow_;
    QLabel* saveText_;
    QLabel* loadText_;
    PillButton* retry_;
    PillButton* showSaveFiles_;
    PillButton* showLoadFiles_;
    PillButton* dismiss_;
    Subscription storeSubscription_;
};

} // namespace vellory::app

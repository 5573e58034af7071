#pragma once

#include "update/UpdateFeed.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>

namespace vellory::app {

class Updater;

// What the author hears of update checks, over the main window: a newer version with its notes,
// "Open Download Page" and "Later"; and, for a check the author started, that nothing is newer or
// why the check failed. One box at a time: a new one replaces the one shown.
class UpdatePrompt : public QObject {
    Q_OBJECT

public:
    UpdatePrompt(Updater& updater, QWidget* window, QObject* parent = nullptr);

    QMessageBox* box() const { return box_; }
    QAbstractButton* openButton() const { return open_; }

    void offer(const UpdateFeed::Offer& offer);

private:
    void present(const QString& title, const QString& message);
    // Closes the box shown and makes the next, not yet open.
    void replace(const QString& title, const QString& message);

    QWidget* window_;
    QPointer<QMessageBox> box_;
    QPointer<QAbstractButton> open_;
};

} // namespace vellory::app

#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QMessageBox;
class QToolButton;

namespace vellory::app {

class AppModel;

// The box at the top of the sidebar that names the open project and holds the project menu: the
// library's projects (the open one checked), "New Project…" and "Delete Project…", the last after
// a confirmation. It changes nothing itself: it assigns AppModel.projectID, raises the new-project
// sheet or asks the model to delete.
class ProjectSwitcher : public QWidget {
    Q_OBJECT

public:
    explicit ProjectSwitcher(AppModel& model, QWidget* parent = nullptr);

    QString shownTitle() const;
    QToolButton* menuButton() const { return button_; }
    QMenu* menu() const { return menu_; }
    QMessageBox* deleteConfirmation() const { return confirmation_; }

    // The title and the menu again, from the store and the model.
    void refresh();
    QMessageBox* confirmDelete();
    // The menu, under the box.
    void openMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The rounded box inside the sidebar's margins.
    QRect boxRect() const;

    AppModel& model_;
    QLabel* title_;
    QToolButton* button_;
    QMenu* menu_;
    QMessageBox* confirmation_ = nullptr;
};

} // namespace vellory::app

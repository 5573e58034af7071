#pragma once

#include "platform/tasks/TaskGroup.h"

#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QMessageBox;

namespace vellory {
class AssistantService;
class UndoManager;
} // namespace vellory

namespace vellory::app {

class AppMenus;
class AppModel;
class EditMenu;
class RootView;

// The application's one main window ("main"), with the application's menus. Closing it quits.
//
// Beside its content it holds what belongs to the window as a whole: the alert of a failed
// action, the confirmation of a stale suggestion, the new-project and export sheets (each shown
// while its flag in the model is set, and clearing it however it closes), the undo manager the
// store registers its steps with, and the refresh of the assistant's catalog and account.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 600;

    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppMenus& menus() const { return *menus_; }
    EditMenu& editMenu() const { return *editMenu_; }
    RootView& rootView() const { return *root_; }

    const std::shared_ptr<UndoManager>& undoManager() const { return undoManager_; }
    // Replaces the window's undo manager; the store registers with the new one (with none, the
    // store registers no undo steps).
    void setUndoManager(std::shared_ptr<UndoManager> undoManager);

    QMessageBox* alert() const { return alert_; }
    QMessageBox* staleConfirmation() const { return staleConfirmation_; }
    QDialog* newProjectSheet() const { return newProjectSheet_; }
    QDialog* exportSheet() const { return exportSheet_; }

    // When the application becomes active: the assistant reloads when signed in but not ready
    // (its account has not loaded). True when it started a refresh.
    static bool refreshWhenActivated(AssistantService& assistant, TaskHandle& handle);

    // Remembers where the window is and how big, for the next start.
    void saveFrame();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showActionError();
    void showStaleConfirmation();
    void presentNewProject();
    void presentExport();
    QDialog* presentSheet(
        QWidget* content, const QString& title, QPointer<QDialog>& slot, std::function<void()> clearFlag);
    void handUndoManager();

    AppModel& model_;
    AppMenus* menus_;
    EditMenu* editMenu_;
    RootView* root_;
    std::shared_ptr<UndoManager> undoManager_;
    QPointer<QMessageBox> alert_;
    QPointer<QMessageBox> staleConfirmation_;
    QPointer<QDialog> newProjectSheet_;
    QPointer<QDialog> exportSheet_;
    bool shownBefore_ = false;
    // Shown, and not framed by the window manager yet.
    bool settling_ = false;
    // Where a first start put the window, nothing being kept from before; centred again once the
    // window manager has framed it, unless it was moved before it showed.
    std::optional<QRect> firstPlace_;
    bool centre_ = false;
    TaskHandle refresh_;
};

} // namespace vellory::app

/*
 * Puts the main window together and turns the model's flags into dialogs. A change signal leads to
 * the matching show or present method, which opens a dialog when its flag is set and closes it
 * when the flag is cleared; the dialog's finished handler empties the pointer to it and then
 * clears the flag, so either side can end it. From the first show on, the window's frame is
 * settled through move and resize events and a timer, until that succeeds or the wait runs out.
 * The undo manager is shared with the Edit menu and the store.
 */
#include "window/MainWindow.h"

#include "assistant/AssistantService.h"
#include "book/ExportSheet.h"
#include "core/Alert.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/assistant/AssistantPanel.h"
#include "editor/inspector/InspectorView.h"
#include "platform/UndoManager.h"
#include "sidebar/SidebarView.h"
#include "store/LibraryStore.h"
#include "store/ReviewOperations.h"
#include "widgets/Palette.h"
#include "window/AppMenus.h"
#include "window/EditMenu.h"
#include "window/MenuBarFocus.h"
#include "window/NewProjectSheet.h"
#include "window/RootView.h"
#include "window/WindowFrame.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

constexpr QSize firstStartSize(1200, 760);
// How long after it first shows the window waits for the window manager to frame it.
constexpr int framingWait = 3000;
// Milliseconds between two looks at the frame, so at most about 60 looks within framingWait.
constexpr int framingLook = 50;

InspectorView* makeInspector(AppModel& model)
{
    auto* inspector = new InspectorView(model);
    inspector->setAssistantPanel(new AssistantPanel(model));
    return inspector;
}

} // namespace

// Members are built in the order the class declares them: AppMenus gets the bar before EditMenu,
// which looks there for a View menu to go before.
MainWindow::MainWindow(AppModel& model, QWidget* parent)
    : QMainWindow(parent)
    , model_(model)
    , menus_(new AppMenus(*menuBar(), model, this))
    , editMenu_(new EditMenu(*menuBar(), *this, this))
    , root_(new RootView(model, new SidebarView(model), makeInspector(model)))
    , undoManager_(std::make_shared<UndoManager>(VelloryApplication::instance()->mainQueue()))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vellory"));
    setMinimumSize(minimumWidth, minimumHeight);
    setAttribute(Qt::WA_QuitOnClose, true);
    // The place is kept so that showEvent() can tell whether the window was moved before it
    // showed. Left empty, it equals no geometry, and the window is not centred.
    if (WindowFrame::restore(*this, model_.defaults(), firstStartSize))
        firstPlace_ = geometry();
    setCentralWidget(root_);
    editMenu_->setUndoManager(undoManager_);
    // A child of the menu bar, which deletes it; no pointer is needed here.
    new MenuBarFocus(*menuBar());

    connect(&model_, &AppModel::actionErrorChanged, this, &MainWindow::showActionError);
    connect(&model_, &AppModel::staleSuggestionToConfirmChanged, this, &MainWindow::showStaleConfirmation);
    connect(&model_, &AppModel::showingNewProjectChanged, this, &MainWindow::presentNewProject);
    connect(&model_, &AppModel::showingExportChanged, this, &MainWindow::presentExport);
    // However the application ends (the last window closed, the menu, a signal), while the window
    // still has its frame.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::saveFrame);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshWhenActivated(model_.assistant(), refresh_);
    });
}

MainWindow::~MainWindow()
{
    // A refresh still under way is cancelled when the window goes.
    refresh_.cancel();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    handUndoManager();
    // Show events come again after the window was hidden. The store is handed the undo manager
    // each time, the rest is done once.
    if (shownBefore_)
        return;
    shownBefore_ = true;
    refresh_ = model_.assistant().refresh();
    // The title bar's height is known once the window manager has framed the window: the frame is
    // checked against the screen then.
    centre_ = firstPlace_ == geometry();
    // True from settle() ends the settling; otherwise the move and resize events and the timer
    // below try again.
    settling_ = !WindowFrame::settle(*this, centre_);
    if (!settling_)
        return;
    // From then on moves and resizes are left alone, even if the frame was never settled, so that
    // the author's own are not taken for the window manager's.
    QTimer::singleShot(framingWait, this, [this] { settling_ = false; });
    // A window manager that puts the window where it was asked frames it without moving it, and
    // so without a move event: the frame is also looked for now and then.
    auto* look = new QTimer(this);
    connect(look, &QTimer::timeout, this, [this, look] {
        if (settling_)
            settling_ = !WindowFrame::settle(*this, centre_);
        // Settling may have ended in an event handler or by the wait above. The timer is deleted
        // later because this runs inside its own signal.
        if (!settling_)
            look->deleteLater();
    });
    look->start(framingLook);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // False until the first show, so geometry set while the window is being built does not come
    // this far.
    if (settling_)
        settling_ = !WindowFrame::settle(*this, centre_);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (settling_)
        settling_ = !WindowFrame::settle(*this, centre_);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Saved while the window is still visible. Once it has closed, the call from aboutToQuit finds
    // it hidden and leaves this frame as saved.
    saveFrame();
    QMainWindow::closeEvent(event);
}

void MainWindow::saveFrame()
{
    if (isVisible())
        WindowFrame::save(model_.preferences(), *this);
}

bool MainWindow::refreshWhenActivated(AssistantService& assistant, TaskHandle& handle)
{
    if (!assistant.isSignedIn() || assistant.isReady())
        return false;
    handle = assistant.refresh();
    return true;
}

// The menu and the store must get the same manager: otherwise the menu would undo on one while the
// store registers its steps with another.
void MainWindow::setUndoManager(std::shared_ptr<UndoManager> undoManager)
{
    undoManager_ = std::move(undoManager);
    editMenu_->setUndoManager(undoManager_);
    handUndoManager();
}

void MainWindow::handUndoManager()
{
    model_.store().setUndoManager(undoManager_);
}

void MainWindow::showActionError()
{
    const auto& error = model_.actionError();
    if (!error) {
        if (alert_)
            alert_->close();
        return;
    }
    const QString message = QString::fromStdString(*error);
    // A further error while the alert is open replaces its text instead of stacking a second
    // alert.
    if (alert_) {
        Alert::setMessage(*alert_, message);
        return;
    }
    alert_ = Alert::make(this, QStringLiteral("That didn't work"), message);
    alert_->setStandardButtons(QMessageBox::Ok);
    connect(alert_, &QMessageBox::finished, this, [this] {
        // Emptied before the model is told: if that signals a change at once, showActionError()
        // finds no alert to close again.
        alert_.clear();
        model_.setActionError(std::nullopt);
    });
    alert_->open();
}

void MainWindow::showStaleConfirmation()
{
    const auto& suggestionID = model_.staleSuggestionToConfirm();
    if (!suggestionID) {
        if (staleConfirmation_)
            staleConfirmation_->close();
        return;
    }
    // The text names no particular suggestion, so the open dialog serves for a new ID too.
    if (staleConfirmation_)
        return;
    staleConfirmation_ = Alert::make(this, QStringLiteral("Accept a stale suggestion?"),
        QStringLiteral("The block changed after this suggestion was written. Accepting replaces the "
                       "block's current text, including those changes."),
        QStringLiteral("Accept Suggestion"));
    auto* accept
        = Alert::addAnswers(*staleConfirmation_, QStringLiteral("Accept Anyway"), QMessageBox::DestructiveRole);
    connect(staleConfirmation_, &QMessageBox::finished, this, [this, accept] {
        // Read before the pointer is cleared. Escape, Cancel or a close from the model leave
        // another button or none here, which counts as a refusal.
        const bool accepted = staleConfirmation_ && staleConfirmation_->clickedButton() == accept;
        staleConfirmation_.clear();
        // Whatever the confirmation named when it was answered.
        if (const auto id = model_.staleSuggestionToConfirm(); accepted && id)
            model_.perform([&] { model_.store().review().accept(*id, true); });
        // Comes after the accept, which takes its ID from the model.
        model_.setStaleSuggestionToConfirm(std::nullopt);
    });
    staleConfirmation_->open();
}

// Takes over content and shows it in a dialog modal to this window. The handler keeps the address
// of slot, so slot must be a member of the window and not a local pointer.
QDialog* MainWindow::presentSheet(
    QWidget* content, const QString& title, QPointer<QDialog>& slot, std::function<void()> clearFlag)
{
    auto* sheet = new QDialog(this);
    Alert::prepareDialog(*sheet, title);
    Palette::setFill(*sheet, Palette::panel());
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog follows the size its content asks for, also when parts of a form appear or hide.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    Alert::settleSheet(*sheet);
    slot = sheet;
    connect(sheet, &QDialog::finished, this, [target = &slot, clearFlag = std::move(clearFlag)] {
        target->clear();
        clearFlag();
    });
    // Returns at once, unlike exec(); what follows the closing is done in the finished handler.
    sheet->open();
    return sheet;
}

void MainWindow::presentNewProject()
{
    if (!model_.showingNewProject()) {
        if (newProjectSheet_)
            newProjectSheet_->close();
        return;
    }
    // A sheet already open is kept, with what was typed into it.
    if (!newProjectSheet_)
        presentSheet(new NewProjectSheet(model_), QStringLiteral("New Project"), newProjectSheet_,
            [this] { model_.setShowingNewProject(false); });
}

void MainWindow::presentExport()
{
    if (!model_.showingExport()) {
        if (exportSheet_)
            exportSheet_->close();
        return;
    }
    if (exportSheet_)
        return;
    QWidget* content = nullptr;
    // Without a project the sheet still opens, empty, so that closing it clears the flag as usual.
    if (const auto project = model_.store().findProject(model_.projectID()))
        content = new ExportSheet(model_, *project, model_.selection());
    else
        content = new QWidget;
    presentSheet(content, QStringLiteral("Export"), exportSheet_, [this] { model_.setShowingExport(false); });
}

} // namespace vellory::app

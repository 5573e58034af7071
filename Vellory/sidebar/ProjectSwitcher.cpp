/*
 * Shows the open project's title in a painted box and offers the library's projects in a popup
 * menu. refresh() reads the open project and the project list from the store and rebuilds title
 * and menu together; nothing here listens for model changes, so a caller has to run it after
 * either one changes. A left press inside the box opens the menu, and the menu's actions post
 * their work to the event loop instead of doing it at once. Deletion goes through confirmDelete(),
 * whose answer arrives later through the dialog's finished signal.
 */
#include "sidebar/ProjectSwitcher.h"

#include "core/Alert.h"
#include "core/AppModel.h"
#include "store/LibraryQueries.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vellory::app {

ProjectSwitcher::ProjectSwitcher(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , title_(new QLabel(this))
    , button_(new QToolButton(this))
    , menu_(new QMenu(this))
{
    auto* caption = new CapsLabel(QStringLiteral("Project"), 9, this);
    Palette::setTextColor(*caption, Palette::muted());
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(sansFont(13, QFont::Medium));
    // Ignored keeps the title's text width out of the layout, so a long project name cannot force
    // the sidebar wider.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    button_->setIcon(QIcon(Symbols::pixmap(
        QStringLiteral("chevron.up.chevron.down"), 14, Palette::ink(), QFont::Normal, devicePixelRatioF())));
    button_->setAutoRaise(true);
    // The chevron only marks the box: a click anywhere on the box opens the menu, and no focus
    // frame is left behind on the chevron.
    button_->setFocusPolicy(Qt::NoFocus);
    // Presses fall through to this widget, whose mousePressEvent() opens the menu; otherwise the
    // button would take those on the chevron for itself.
    button_->setAttribute(Qt::WA_TransparentForMouseEvents);
    button_->setToolTip(QStringLiteral("Switch, create or delete projects"));
    button_->setAccessibleName(QStringLiteral("Project menu"));
    setToolTip(button_->toolTip());
    setCursor(Qt::PointingHandCursor);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(caption);
    names->addWidget(title_);
    auto* row = new QHBoxLayout(this);
    // 8 around the box, then 10 and 8 inside its rounded rectangle.
    row->setContentsMargins(8 + 10, 8 + 8, 8 + 10, 8);
    row->setSpacing(8);
    row->addLayout(names, 1);
    row->addSpacing(4);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    refresh();
}

QString ProjectSwitcher::shownTitle() const
{
    return title_->text();
}

void ProjectSwitcher::refresh()
{
    const auto& store = model_.queries();
    const auto open = store.findProject(model_.projectID());
    title_->setText(open ? QString::fromStdString(open->displayTitle()) : QStringLiteral("No project"));

    // Clearing deletes the menu's own actions and their connections with them, so repeated
    // refreshes do not pile up handlers.
    menu_->clear();
    for (const auto& project : store.projects()) {
        auto* action = menu_->addAction(plainMenuText(project.displayTitle()));
        // Only the open project's item is checkable, so that only it shows a mark.
        const bool isOpen = open && project.id == open->id;
        action->setCheckable(isOpen);
        action->setChecked(isOpen);
        // After the menu has closed: the switch rebuilds what the menu hangs from.
        connect(action, &QAction::triggered, this, [this, id = project.id] {
            // The identifier was captured by value because the loop's project is gone by the time
            // this runs. With this as the context object, the queued call is dropped if the
            // switcher is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, id] { model_.setProjectID(id); }, Qt::QueuedConnection);
        });
    }
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("New Project\u2026")), &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { model_.setShowingNewProject(true); }, Qt::QueuedConnection);
    });
    auto* remove = menu_->addAction(QStringLiteral("Delete Project\u2026"));
    remove->setEnabled(open.has_value());
    connect(remove, &QAction::triggered, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { confirmDelete(); }, Qt::QueuedConnection);
    });
}

// Returns as soon as the dialog is open, without waiting for the answer. confirmation_ is set from
// here until the dialog finishes.
QMessageBox* ProjectSwitcher::confirmDelete()
{
    const auto open = model_.queries().findProject(model_.projectID());
    const QString title = open ? QString::fromStdString(open->displayTitle()) : QString();
    confirmation_ = Alert::make(window(), QStringLiteral("Delete \u201c%1\u201d?").arg(title),
        QStringLiteral(
            "The project is removed from the library. Its file is kept in the Backups folder, and Undo "
            "brings it back."),
        QStringLiteral("Delete Project"));
    auto* remove = Alert::addDeletionAnswers(*confirmation_, QStringLiteral("Delete Project"));
    connect(confirmation_, &QMessageBox::finished, this, [this, remove] {
        // Must be read before the pointer is cleared. The clicked button is compared, so closing
        // the dialog any other way counts as a refusal.
        const bool confirmed = confirmation_->clickedButton() == remove;
        confirmation_ = nullptr;
        if (const auto id = model_.projectID(); confirmed && id)
            model_.deleteProject(*id);
    });
    confirmation_->open();
    return confirmation_;
}

// A widget of 240 by 60 gives a box of 224 by 52 at (8, 8): no margin is left below. The
// constructor's layout margins count on the same 8.
QRect ProjectSwitcher::boxRect() const
{
    return rect().adjusted(8, 8, -8, 0);
}

void ProjectSwitcher::openMenu()
{
    const QRect box = boxRect();
    // bottom() is the box's last pixel row, so a box ending at row 59 puts the menu at 63, with
    // three rows free between them.
    menu_->popup(mapToGlobal(QPoint(box.left(), box.bottom() + 4)));
}

void ProjectSwitcher::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && boxRect().contains(event->position().toPoint())) {
        openMenu();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ProjectSwitcher::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::panel());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::paper());
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(QPen(Palette::line(), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel line on whole pixels, and the radius shrinks by
    // the same half to follow the filled corner.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

} // namespace vellory::app

/*
 * Turns the updater's signals into message boxes over the main window. Each signal ends in
 * replace, which closes the box shown and makes the next; offer then adds its buttons, and the box
 * opens last, once it is complete.
 */
#include "update/UpdatePrompt.h"

#include "core/Alert.h"
#include "platform/http/OpenInBrowser.h"
#include "update/Updater.h"

#include <QPushButton>

namespace vellory::app {

UpdatePrompt::UpdatePrompt(Updater& updater, QWidget* window, QObject* parent)
    : QObject(parent)
    , window_(window)
{
    connect(&updater, &Updater::updateAvailable, this, &UpdatePrompt::offer);
    connect(&updater, &Updater::upToDate, this, [this] {
        present(QStringLiteral("Vellory is up to date."),
            QStringLiteral("Vellory %1 is the newest version.").arg(Updater::appVersionText()));
    });
    connect(&updater, &Updater::checkFailed, this,
        [this](const QString& message) { present(QStringLiteral("Could not check for updates."), message); });
}

void UpdatePrompt::offer(const UpdateFeed::Offer& offer)
{
    replace(QStringLiteral("Vellory %1 is available.").arg(QString::fromStdString(offer.version)),
        QString::fromStdString(offer.notes));
    auto* open = box_->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
    box_->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box_->setDefaultButton(open);
    open_ = open;
    // Copied, because the box is answered long after this call and its reference to the offer have
    // ended.
    const URL page = offer.page;
    // The captured box is a QPointer, so it reads as null if the box is gone by then.
    connect(box_, &QMessageBox::finished, this, [box = box_, open, page] {
        if (box && box->clickedButton() == open)
            openInBrowser(page);
    });
    box_->open();
}

void UpdatePrompt::present(const QString& title, const QString& message)
{
    replace(title, message);
    box_->open();
}

void UpdatePrompt::replace(const QString& title, const QString& message)
{
    if (box_)
        box_->close();
    box_ = Alert::make(window_, title, message);
    // Stays null for plain messages; offer sets it after this.
    open_ = nullptr;
}

} // namespace vellory::app

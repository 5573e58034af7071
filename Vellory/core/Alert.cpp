#include "core/Alert.h"

#include "widgets/ScreenFit.h"

#include <QGridLayout>
#include <QLabel>

namespace vellory::app::Alert {

namespace {

constexpr int minimumWidth = 340;

} // namespace

void prepareDialog(QDialog& dialog, const QString& windowTitle)
{
    dialog.setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    dialog.setWindowTitle(windowTitle);
    ScreenFit::keepOnScreen(dialog);
}

QMessageBox* make(QWidget* window, const QString& title, const QString& message, const QString& windowTitle)
{
    auto* box = new QMessageBox(window);
    prepareDialog(*box, windowTitle.isEmpty() ? title : windowTitle);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    QFont bold = box->font();
    bold.setWeight(QFont::DemiBold);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setFont(bold);
    setMessage(*box, message);
    // QMessageBox sizes itself to its title; a message of a sentence or two reads better wider.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(minimumWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void setMessage(QMessageBox& box, const QString& message)
{
    box.setInformativeText(message);
    // QMessageBox guesses the format of its informative text; a message is never markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QString message(const QMessageBox& box)
{
    return box.informativeText();
}

} // namespace vellory::app::Alert

/*
 * Builds window-modal dialogs and message boxes and settles how they answer the keyboard. A box is
 * made with its window behaviour and texts, then gets a confirming or a deleting answer beside
 * Cancel; opening it is left to the caller. Labels inside QMessageBox are found by their Qt object
 * names, and their styling is skipped when none is found. A sheet of other widgets uses the same
 * preparation and is settled just before it opens.
 */
#include "core/Alert.h"

#include "widgets/ScreenFit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vellory::app::Alert {

namespace {

constexpr int minimumWidth = 340;

} // namespace

void prepareDialog(QDialog& dialog, const QString& windowTitle)
{
    // This replaces the whole set of flags, so the dialog type is named again. CustomizeWindowHint
    // switches off the default hints, leaving those listed.
    dialog.setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowModality(Qt::WindowModal);
    // The dialog has to be made with new, and a pointer to it is not valid after it closes.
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
    // The label exists only once there is a text, so the format comes second. An empty message has
    // no label to format.
    box.setInformativeText(message);
    // QMessageBox guesses the format of its informative text; a message is never markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QPushButton* addAnswers(QMessageBox& box, const QString& confirm, QMessageBox::ButtonRole role)
{
    auto* confirming = box.addButton(confirm, role);
    auto* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(confirming);
    box.setEscapeButton(cancel);
    return confirming;
}

QPushButton* addDeletionAnswers(QMessageBox& box, const QString& remove)
{
    // The destructive role emits neither accepted nor rejected, so the returned button is what
    // tells a caller which answer was clicked.
    auto* deleting = box.addButton(remove, QMessageBox::DestructiveRole);
    auto* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    return deleting;
}

void settleSheet(QDialog& sheet)
{
    for (auto* button : sheet.findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            button->setDefault(false);
            button->setDefault(true);
            break;
        }
    }
    // The focus chain is a ring in tab order; the walk ends when it comes back to the sheet.
    for (QWidget* widget = sheet.nextInFocusChain(); widget != &sheet; widget = widget->nextInFocusChain()) {
        const bool field = qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
            || qobject_cast<QComboBox*>(widget);
        // The sheet is not open yet, so isVisible() would be false for its fields; isVisibleTo
        // asks whether they will show with it.
        if (field && widget->isEnabled() && widget->isVisibleTo(&sheet)
            && (widget->focusPolicy() & Qt::TabFocus)) {
            // With the tab reason a line edit selects its whole text, so typing replaces what is
            // there.
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QString message(const QMessageBox& box)
{
    return box.informativeText();
}

} // namespace vellory::app::Alert

#include "overview/entry/EntryDeleteConfirmation.h"

#include "widgets/QtText.h"

#include <QMessageBox>
#include <QPushButton>

namespace vellory::app {

QMessageBox* confirmEntryDeletion(QWidget& page, const CodexEntry& entry, std::function<void()> confirmed)
{
    auto* box = new QMessageBox(&page);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    const auto title = QStringLiteral("Delete “") + qtText(entry.displayName()) + QStringLiteral("”?");
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(QStringLiteral(
        "This removes the entry and its links to sections. A backup is taken first, and Undo brings it back."));
    auto* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    QObject::connect(box, &QMessageBox::finished, box, [box, remove, confirmed = std::move(confirmed)](int) {
        if (box->clickedButton() == remove)
            confirmed();
    });
    box->open();
    return box;
}

} // namespace vellory::app

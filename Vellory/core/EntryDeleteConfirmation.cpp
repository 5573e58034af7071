/*
 * Puts up a question about deleting one entry and returns at once; the caller's action runs later,
 * when the box closes with the delete button.
 */
#include "core/EntryDeleteConfirmation.h"

#include "core/Alert.h"
#include "model/records/ManuscriptKinds.h"
#include "widgets/QtText.h"

#include <QMessageBox>
#include <QPushButton>

namespace vellory::app {

QMessageBox* confirmEntryDeletion(QWidget& asker, const CodexEntry& entry, std::function<void()> confirmed)
{
    auto* box = Alert::make(asker.window(),
        QStringLiteral("Delete “") + qtText(entry.displayName()) + QStringLiteral("”?"),
        QStringLiteral("This removes the entry and its links to sections. A backup is taken first, and Undo "
                       "brings it back."),
        QStringLiteral("Delete ") + qtText(label(entry.kind)));
    auto* remove = Alert::addDeletionAnswers(*box, QStringLiteral("Delete"));
    // The signal comes however the box is closed, so the clicked button decides. With the asker as
    // context, the connection ends when the asker is destroyed, and confirmed cannot run on it
    // afterwards.
    QObject::connect(box, &QMessageBox::finished, &asker, [box, remove, confirmed = std::move(confirmed)] {
        if (box->clickedButton() == remove)
            confirmed();
    });
    box->open();
    return box;
}

} // namespace vellory::app

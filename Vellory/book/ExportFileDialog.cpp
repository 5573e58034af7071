/*
 * Runs a modal save dialog and turns the chosen name into a filesystem path, or into none when
 * nothing was picked.
 */
#include "book/ExportFileDialog.h"

#include <QFile>
#include <QFileDialog>

namespace vellory::app {

std::optional<std::filesystem::path> askForExportFile(QWidget* parent, const QString& suggestedName,
    const QString& extension, const std::filesystem::path& folder)
{
    QFileDialog dialog(parent);
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder.string())));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.%1").arg(extension));
    // A name typed without a suffix gets this one: with the extension pdf, draft comes back as
    // draft.pdf.
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(dialog.selectedFiles().constFirst());
    return std::filesystem::path(path.toStdString());
}

} // namespace vellory::app

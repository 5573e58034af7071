/*
 * Opens a picture dialog without blocking and hands the chosen URLs to a callback. The dialog
 * starts in the folder remembered under folderKey, and an accepted local choice updates it, so
 * reading and writing must keep to the same key.
 */
#include "core/PictureChooser.h"

#include "core/RememberedFolder.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include <filesystem>

namespace vellory::app::PictureChooser {

QString nameFilter()
{
    QStringList patterns;
    for (const char* extension : {"png", "jpg", "jpeg", "gif", "heic", "webp", "tif", "tiff"}) {
        patterns << QStringLiteral("*.") + QLatin1String(extension);
        // Name patterns can be case-sensitive, so "png" gives both *.png and *.PNG; a mixed *.Png
        // is not covered.
        patterns << QStringLiteral("*.") + QString::fromLatin1(extension).toUpper();
    }
    return QStringLiteral("Pictures (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

QFileDialog* open(QWidget* window, const QString& title, bool several, UserDefaults& defaults,
    QObject* context, std::function<void(const QList<QUrl>&)> chosen)
{
    auto* dialog = new QFileDialog(window, title);
    // The dialog deletes itself when closed, so the returned pointer is good only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter());
    const auto folder = RememberedFolder::start(defaults, folderKey, QStandardPaths::PicturesLocation);
    dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString(folder.string())));
    // The defaults are captured by reference and must outlive the dialog. Cancelling calls
    // nothing, nor does accepting once the context is destroyed.
    QObject::connect(dialog, &QDialog::accepted, context, [dialog, &defaults, chosen = std::move(chosen)] {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (urls.isEmpty())
            return;
        // A URL that is not local has no folder to remember but still reaches the callback. Of
        // several files, the first one's folder counts.
        if (urls.first().isLocalFile()) {
            const std::filesystem::path file(QFile::encodeName(urls.first().toLocalFile()).toStdString());
            RememberedFolder::remember(defaults, folderKey, file.parent_path());
        }
        chosen(urls);
    });
    dialog->open();
    return dialog;
}

} // namespace vellory::app::PictureChooser

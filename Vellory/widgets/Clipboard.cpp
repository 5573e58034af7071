/*
 * Wraps the text in a QMimeData, so that the hint can travel with it in one clipboard change.
 */
#include "widgets/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vellory::app {

void copyToClipboard(const QString& text, bool secret)
{
    auto* data = new QMimeData;
    data->setText(text);
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of data.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace vellory::app

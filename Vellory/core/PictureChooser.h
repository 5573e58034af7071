#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QFileDialog;
class QObject;
class QWidget;

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// The file dialog in which the author chooses pictures to bring in: window-modal over the window
// (open(), never a nested event loop, in which the page that asked could be deleted), offering the
// picture types the library stores, starting in the folder pictures last came from, else the
// desktop's Pictures folder. The files are read from the dialog once it is accepted, which Qt's own
// dialog and the desktop's (through the portal) both do; the signals of one chosen file only Qt's
// own dialog sends, and not all of them.
namespace PictureChooser {

inline constexpr const char* folderKey = "pictureFolder";

// Every spelling of the picture types, in either case: Qt's own dialog matches case-sensitively.
QString nameFilter();

// `chosen` gets the files chosen (one at least), while `context` lives; Cancel calls nothing. The
// folder of the first is kept for the next time. The dialog deletes itself once closed.
QFileDialog* open(QWidget* window, const QString& title, bool several, UserDefaults& defaults,
    QObject* context, std::function<void(const QList<QUrl>&)> chosen);

} // namespace PictureChooser

} // namespace vellory::app

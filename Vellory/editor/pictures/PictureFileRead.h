#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace vellory::app {

// A picture file the author brought to an illustration (chosen in the file dialog or dropped): its
// bytes, or the sentence that says why it cannot be used.
struct PictureFileRead {
    std::optional<std::vector<std::uint8_t>> bytes;
    QString error;
};

// Reads the file at the URL on the calling thread. Only a file on this computer is read, and only
// a regular file once links are resolved: a web address, a folder, a pipe or a device is refused
// without being opened, so nothing can make the read wait. A file larger than the library stores
// as a picture is refused before it is read. Whether the bytes are a picture is the store's to say.
PictureFileRead readPictureFile(const QUrl& url);

// The same on a worker thread; `done` gets the outcome on the GUI thread unless `context` is gone
// by then.
void readPictureFileInBackground(const QUrl& url, QObject* context, std::function<void(PictureFileRead)> done);

} // namespace vellory::app

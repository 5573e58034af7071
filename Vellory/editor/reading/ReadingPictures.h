#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace vellory::app {

// What the reading text needs of the pictures of illustrations: the size of a picture before its
// pixels are there, so the text is laid out in its final shape, and its pixels once decoded.
// Reading and decoding happen off the main thread; everything here is asked and answered on it.
// Files are named by their paths.
class ReadingPictures : public QObject {
    Q_OBJECT

public:
    enum class State { pending, known, unreadable };
    struct Size {
        State state = State::pending;
        // The upright size in pixels, when known.
        QSize size {};
    };

    using QObject::QObject;

    // What is known of the picture's size; asking for one not known yet starts reading it.
    virtual Size size(const QString& file) = 0;
    // The picture fitted to the pixel size, or a null image while it is still being decoded.
    virtual QImage picture(const QString& file, QSize pixels) = 0;

Q_SIGNALS:
    // The picture's size became known, it turned out unreadable, or its pixels arrived.
    void changed(const QString& file);
};

} // namespace vellory::app

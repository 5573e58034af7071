#pragma once

#include "editor/reading/ReadingPictures.h"

#include <QSet>

namespace vellory::app {

class PictureCache;

// The reading text's pictures from the shared picture cache: sizes from the files' headers and
// pixels decoded off the main thread, each reported through `changed` when it arrives. A file the
// cache could not read stays unreadable for this object's life.
class CachedReadingPictures final : public ReadingPictures {
    Q_OBJECT

public:
    explicit CachedReadingPictures(PictureCache& cache, QObject* parent = nullptr);

    Size size(const QString& file) override;
    QImage picture(const QString& file, QSize pixels) override;

private:
    PictureCache& cache_;
    QSet<QString> unreadable_;
    QSet<QString> sizing_;
    QSet<QString> decoding_;
};

} // namespace vellory::app

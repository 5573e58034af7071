/*
 * Answers size and pixel queries from the picture cache without waiting: a miss starts a request
 * and returns pending or a null image, and `changed` tells the caller to ask again. The sets of
 * work under way keep repeated queries from starting the same request twice. A failed size or
 * decode bars the file from both queries.
 */
#include "editor/reading/CachedReadingPictures.h"

#include "editor/pictures/PictureCache.h"

#include <filesystem>

namespace vellory::app {

namespace {

std::filesystem::path pathOf(const QString& file)
{
    return std::filesystem::path(file.toStdString());
}

// One file at two sizes is two decodes: "a.png" at 640 by 480 gives "a.png@640x480".
QString decodeKey(const QString& file, QSize pixels)
{
    return file + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x') + QString::number(pixels.height());
}

} // namespace

CachedReadingPictures::CachedReadingPictures(PictureCache& cache, QObject* parent)
    : ReadingPictures(parent)
    , cache_(cache)
{
}

ReadingPictures::Size CachedReadingPictures::size(const QString& file)
{
    // A damaged file may have a good header: once its pixels failed it is left out.
    if (unreadable_.contains(file))
        return {State::unreadable, {}};
    if (const auto known = cache_.knownSize(pathOf(file)))
        return {State::known, *known};
    if (!sizing_.contains(file)) {
        sizing_.insert(file);
        cache_.requestSize(pathOf(file), this, [this, file](const std::optional<QSize>& size) {
            sizing_.remove(file);
            if (!size)
                unreadable_.insert(file);
            Q_EMIT changed(file);
        });
    }
    return {State::pending, {}};
}

QImage CachedReadingPictures::picture(const QString& file, QSize pixels)
{
    if (pixels.isEmpty() || unreadable_.contains(file))
        return {};
    if (const auto kept = cache_.cached(pathOf(file), pixels))
        return kept->image;
    const auto key = decodeKey(file, pixels);
    if (!decoding_.contains(key)) {
        decoding_.insert(key);
        cache_.request(pathOf(file), pixels, this, [this, file, key](const std::optional<PictureCache::Picture>& picture) {
            // Cleared before the signal, so a listener asking again at once can start a new decode
            // if the cache has dropped this one.
            decoding_.remove(key);
            if (!picture)
                unreadable_.insert(file);
            Q_EMIT changed(file);
        });
    }
    return {};
}

} // namespace vellory::app

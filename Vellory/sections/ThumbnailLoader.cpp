/*
 * Turns picture files into cached thumbnails, decoding on pool threads and keeping the cache and
 * the in-flight map on the loader's own thread. load answers at once from the cache or for a file
 * it can't stat; otherwise it joins the file's in-flight entry, and the first to join starts a
 * decode. The worker posts its image to finish, which makes the pixmap, caches it and calls the
 * waiters still alive. An atomic interest count, shared with the worker, lets it skip unwanted
 * decodes.
 */
#include "sections/ThumbnailLoader.h"

#include "pictures/ImageSupport.h"
#include "widgets/QtPicture.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <system_error>

namespace vellory::app {

namespace fs = std::filesystem;

// One caller's wish for a thumbnail; the interest count of its file falls when it goes away.
struct ThumbnailLoader::Waiter {
    Waiter(Done done, std::shared_ptr<std::atomic<int>> interest)
        : done(std::move(done))
        , interest(std::move(interest))
    {
        // The parameter of the same name has been moved from, so the member must be named through
        // this.
        ++*this->interest;
    }
    ~Waiter() { --*interest; }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    Done done;
    std::shared_ptr<std::atomic<int>> interest;
};

struct ThumbnailLoader::InFlight {
    fs::path path;
    // Weak, so the caller's ticket alone keeps a waiter alive once load has returned.
    std::vector<std::weak_ptr<Waiter>> waiters;
    // Read by the worker: when nobody waits any more by the time it starts, it decodes nothing.
    std::shared_ptr<std::atomic<int>> interest = std::make_shared<std::atomic<int>>(0);
};

namespace {

// The cache key: the file as it is now, so a picture rewritten under the same name is read again.
std::optional<QString> fileKey(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    const auto size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    const auto modified = fs::last_write_time(path, error);
    if (error)
        return std::nullopt;
    // Null characters part the fields, so time 12 with size 3 can't read the same as time 1 with
    // size 23.
    return QString::fromStdString(path.string()) + QChar(0) + QString::number(modified.time_since_epoch().count())
        + QChar(0) + QString::number(size);
}

} // namespace

ThumbnailLoader::ThumbnailLoader(int workers, qint64 cacheBytes, QObject* parent)
    : QObject(parent)
{
    pool_.setMaxThreadCount(workers);
    // Costs are counted in units of 1024 bytes, here and in finish.
    cache_.setMaxCost(qsizetype(cacheBytes / 1024));
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Decodes not yet begun are dropped; running ones are waited for, because they still use this
    // object.
    pool_.clear();
    pool_.waitForDone();
}

ThumbnailLoader& ThumbnailLoader::shared()
{
    // Owned by the application, so its pixmaps go before the GUI does.
    static QPointer<ThumbnailLoader> loader;
    // The pointer turns null when the application deletes the loader.
    if (!loader)
        loader = new ThumbnailLoader(2, 96LL << 20, QCoreApplication::instance());
    return *loader;
}

QImage ThumbnailLoader::decode(const fs::path& path)
{
    const auto picture = ImageSupport::makeFileThumbnail(path, maxPixelSize);
    return picture ? toQImage(*picture) : QImage();
}

ThumbnailLoader::Ticket ThumbnailLoader::load(const fs::path& path, Done done)
{
    const auto key = fileKey(path);
    if (!key) {
        done(QPixmap());
        return nullptr;
    }
    if (const QPixmap* cached = cache_.object(*key)) {
        done(*cached);
        return nullptr;
    }
    auto [found, added] = inFlight_.try_emplace(*key);
    InFlight& flight = found->second;
    // Made before start, so the worker finds an interest of at least one unless the ticket has
    // been dropped.
    auto waiter = std::make_shared<Waiter>(std::move(done), flight.interest);
    flight.waiters.push_back(waiter);
    if (added) {
        flight.path = path;
        start(*key, path, flight);
    }
    return waiter;
}

void ThumbnailLoader::start(const QString& key, const fs::path& path, InFlight& flight)
{
    ++loadsStarted_;
    // The worker gets its own copies, so it touches neither the map entry nor decode_, which may
    // change meanwhile.
    pool_.start([this, key, path, decode = decode_, interest = flight.interest] {
        const bool wanted = *interest > 0;
        QImage image = wanted ? decode(path) : QImage();
        // Queued, so finish runs on the loader's thread. wanted goes along to tell a skipped
        // decode from one that gave no image.
        QMetaObject::invokeMethod(
            this, [this, key, image = std::move(image), wanted] { finish(key, image, !wanted); },
            Qt::QueuedConnection);
    });
}

void ThumbnailLoader::finish(const QString& key, const QImage& image, bool skipped)
{
    const auto found = inFlight_.find(key);
    if (found == inFlight_.end())
        return;
    // The entry stays in the map until now, so a load made in between joined it without starting a
    // decode of its own.
    if (skipped) {
        // Someone may have asked again since the worker gave up.
        if (*found->second.interest > 0)
            start(key, found->second.path, found->second);
        else
            inFlight_.erase(found);
        return;
    }
    // The entry goes before the callbacks run, so a callback may call load again without
    // disturbing this loop.
    auto waiters = std::move(found->second.waiters);
    inFlight_.erase(found);
    QPixmap pixmap;
    if (!image.isNull()) {
        pixmap = QPixmap::fromImage(image);
        // The cache owns its copy and may evict it at once; the local pixmap still serves the
        // waiters. Images under 1024 bytes cost 1, so they count towards the limit.
        cache_.insert(key, new QPixmap(pixmap), std::max<qsizetype>(1, qsizetype(image.sizeInBytes() / 1024)));
    }
    // Locking keeps a waiter alive through its callback, even if that drops the ticket. After a
    // failed decode the waiters get a null pixmap.
    for (const auto& weak : waiters)
        if (const auto waiter = weak.lock())
            waiter->done(pixmap);
}

void ThumbnailLoader::clearCache() { cache_.clear(); }

void ThumbnailLoader::waitForWorkers() { pool_.waitForDone(); }

} // namespace vellory::app

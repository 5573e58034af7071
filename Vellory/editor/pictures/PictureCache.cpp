/*
 * Answers picture and size requests from memory where it can, and otherwise groups the askers
 * under a key and hands one job to a worker pool. A worker takes the newest queued job, reads the
 * header or decodes the file, and posts the result back to the cache's own thread, where it is
 * recorded before the waiters are answered. Kept pictures, known sizes and waiting lists belong to
 * that thread and carry no lock; the job queue is shared and has a mutex. A file has at most one
 * kept picture, matched by its pixel size and not by the bounds it was decoded for.
 */
#include "editor/pictures/PictureCache.h"

#include "editor/pictures/PictureFit.h"
#include "pictures/DecodedPicture.h"
#include "pictures/ImageSupport.h"
#include "pictures/PictureLoader.h"
#include "pictures/PictureSource.h"
#include "platform/tasks/WorkerPool.h"
#include "widgets/QtPicture.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <deque>
#include <mutex>

namespace vellory::app {

struct PictureCache::Queue {
    std::mutex mutex;
    std::deque<Pending> pending;
};

namespace {

int largerSide(QSize size)
{
    return std::max(size.width(), size.height());
}

QSize fittedSize(QSize own, QSize bounds)
{
    // Empty bounds give an empty fit and so 0x0, which any kept picture serves.
    return fitPicture(own, bounds.width(), bounds.height()).picture.size();
}

bool serves(const PictureCache::Picture& picture, QSize bounds)
{
    // Pictures are never enlarged, so one held at its full size serves any bounds, however large.
    if (picture.image.size() == picture.fullSize)
        return true;
    const QSize needed = fittedSize(picture.fullSize, bounds);
    return picture.image.width() >= needed.width() && picture.image.height() >= needed.height();
}

std::optional<QSize> headerSize(const std::filesystem::path& file)
{
    const auto info = ImageSupport::inspectFileHeader(file);
    if (!info)
        return std::nullopt;
    return QSize(static_cast<int>(info->width), static_cast<int>(info->height));
}

// Worker thread. The header decides, before anything else is read, whether the file is a picture
// within the limits and how large to decode it: large enough for the fitted size either way its
// orientation may turn it, then brought down to the fitted size of the upright picture.
std::optional<PictureCache::Picture> decodePicture(const std::filesystem::path& file, QSize bounds)
{
    const std::optional<QSize> stored = headerSize(file);
    if (!stored || bounds.isEmpty())
        return std::nullopt;
    // A 4000x3000 picture in bounds of 400x800 fits as 400x300, but as 400x533 if its orientation
    // turns it upright. The side is therefore 533; taking 300 or 400 would leave the turned
    // picture too small.
    const int side = std::max(largerSide(fittedSize(*stored, bounds)), largerSide(fittedSize(stored->transposed(), bounds)));
    std::optional<DecodedPicture> decoded;
    {
        const auto bytes = assetFolderPictureLoader(file.parent_path())(file.filename().string());
        if (!bytes)
            return std::nullopt;
        decoded = ImageSupport::makeThumbnail(PictureSource::fromBytes(*bytes), side);
    }
    if (!decoded || decoded->width < 1 || decoded->height < 1)
        return std::nullopt;
    // The header gives the size as stored and the decoder the upright one, so a swap between wide
    // and tall shows the turn: 4000x3000 decoded as 400x533 has a full size of 3000x4000. A square
    // needs no check, since transposing it changes nothing.
    const bool turned = stored->width() != stored->height()
        && (stored->width() > stored->height()) != (decoded->width > decoded->height);
    PictureCache::Picture picture {toQImage(*decoded), turned ? stored->transposed() : *stored};
    // The rest works on picture.image, so the decoded form is let go before scaling allocates
    // another image.
    decoded.reset();
    const QSize fitted = fittedSize(picture.fullSize, bounds);
    // The fitted size already has the right proportions. Letting Qt work them out again could
    // round a side one pixel short, and serves() would then refuse the picture for the very bounds
    // it was made for.
    if (picture.image.width() > fitted.width() || picture.image.height() > fitted.height())
        picture.image = picture.image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

std::size_t bytesOf(const QImage& image)
{
    return static_cast<std::size_t>(image.sizeInBytes());
}

} // namespace

PictureCache::PictureCache(std::size_t byteBudget, QObject* parent)
    : QObject(parent)
    , byteBudget_(byteBudget)
    , queue_(std::make_shared<Queue>())
    , workers_(std::make_unique<WorkerPool>(WorkerPool::standardSize(), "vellory-picture"))
{
}

PictureCache::~PictureCache()
{
    // Jobs use `this` and the queue, so the workers go while every member is still alive.
    workers_.reset();
}

PictureCache& PictureCache::shared()
{
    // The application owns the cache and deletes it; the QPointer then turns null instead of
    // dangling, and a later call makes a new cache.
    static QPointer<PictureCache> cache;
    if (!cache)
        cache = new PictureCache(defaultByteBudget, QCoreApplication::instance());
    return *cache;
}

std::string PictureCache::keyOf(const std::filesystem::path& file, QSize bounds)
{
    // Size requests get a key of their own, because a waiter carries only one of the two handlers
    // and finishSize would call an empty one on a picture waiter.
    if (bounds.isEmpty())
        return file.string() + "\n" + "size";
    return file.string() + "\n" + std::to_string(bounds.width()) + "x" + std::to_string(bounds.height());
}

std::list<PictureCache::Kept>::iterator PictureCache::findKept(const std::string& file)
{
    return std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.file == file; });
}

std::optional<PictureCache::Picture> PictureCache::cached(const std::filesystem::path& file, QSize bounds)
{
    const auto found = findKept(file.string());
    if (found == kept_.end() || !serves(found->picture, bounds))
        return std::nullopt;
    // Splicing relinks the entry at the front without copying it, and the iterator stays valid.
    kept_.splice(kept_.begin(), kept_, found);
    return kept_.front().picture;
}

std::optional<QSize> PictureCache::knownSize(const std::filesystem::path& file) const
{
    const auto found = sizes_.find(file.string());
    if (found == sizes_.end())
        return std::nullopt;
    return found->second;
}

void PictureCache::request(const std::filesystem::path& file, QSize bounds, QObject* context, PictureReady ready)
{
    if (!context || !ready)
        return;
    if (auto picture = cached(file, bounds)) {
        QMetaObject::invokeMethod(
            context, [ready = std::move(ready), picture = std::move(*picture)] { ready(picture); },
            Qt::QueuedConnection);
        return;
    }
    // Reached only when nothing is kept for the file: there is no size to decode to, so the answer
    // is none and no job starts.
    if (bounds.isEmpty()) {
        QMetaObject::invokeMethod(context, [ready = std::move(ready)] { ready(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    const std::string key = keyOf(file, bounds);
    auto& waiters = waiting_[key];
    waiters.push_back({context, std::move(ready), {}});
    // The first waiter starts the job and later ones join its list. This holds because
    // finishPicture erases the list, so the next request for the key counts from one again.
    if (waiters.size() == 1) {
        ++decodeCount_;
        enqueue({key, file, bounds});
    }
}

void PictureCache::requestSize(const std::filesystem::path& file, QObject* context, SizeReady ready)
{
    if (!context || !ready)
        return;
    if (auto size = knownSize(file)) {
        QMetaObject::invokeMethod(context, [ready = std::move(ready), size] { ready(size); }, Qt::QueuedConnection);
        return;
    }
    const std::string key = keyOf(file, {});
    auto& waiters = waiting_[key];
    waiters.push_back({context, {}, std::move(ready)});
    if (waiters.size() == 1)
        enqueue({key, file, {}});
}

void PictureCache::enqueue(Pending pending)
{
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->pending.push_back(std::move(pending));
    }
    // Posted after the push, one job per entry, so a worker finds something to take. It may not be
    // the entry pushed here, as a newer one goes first.
    workers_->post([this] { runNewest(); });
}

// Worker thread: touches only the queue and what it was handed, and reports through the GUI
// thread's event loop. The cache outlives every job, since it joins its workers first.
void PictureCache::runNewest()
{
    // Taken out under the lock and worked on outside it, so a long decode never holds up enqueue()
    // or the other workers.
    Pending pending;
    {
        const std::lock_guard lock(queue_->mutex);
        if (queue_->pending.empty())
            return;
        pending = std::move(queue_->pending.back());
        queue_->pending.pop_back();
    }
    const std::string file = pending.file.string();
    if (pending.bounds.isEmpty()) {
        auto size = headerSize(pending.file);
        QMetaObject::invokeMethod(
            this, [this, key = pending.key, file, size] { finishSize(key, file, size); }, Qt::QueuedConnection);
        return;
    }
    auto picture = decodePicture(pending.file, pending.bounds);
    QMetaObject::invokeMethod(
        this, [this, key = pending.key, file, picture = std::move(picture)] { finishPicture(key, file, picture); },
        Qt::QueuedConnection);
}

void PictureCache::finishPicture(const std::string& key, const std::string& file, std::optional<Picture> picture)
{
    // Recorded before the waiters are told, so a handler that asks again at once finds the picture
    // kept. A failure records nothing, and the next request reads the file anew.
    if (picture) {
        sizes_[file] = picture->fullSize;
        keep(file, *picture);
    }
    const auto found = waiting_.find(key);
    if (found == waiting_.end())
        return;
    const std::vector<Waiter> waiters = std::move(found->second);
    // Erased before any handler runs: a handler asking for the same key then starts a new list and
    // a new job, where joining the old list would leave it unanswered.
    waiting_.erase(found);
    // A handler may ask the cache again; it works on the copy.
    for (const Waiter& waiter : waiters) {
        // Checked for each waiter in turn, since an earlier handler may have destroyed this one's
        // context.
        if (waiter.context)
            waiter.picture(picture);
    }
}

void PictureCache::finishSize(const std::string& key, const std::string& file, std::optional<QSize> size)
{
    // A decode may have finished first and stored the upright size, which the header must not
    // overwrite. If 3000x4000 is known and the header says 4000x3000, the waiters get 3000x4000.
    if (size && !sizes_.contains(file))
        sizes_[file] = *size;
    const auto found = waiting_.find(key);
    if (found == waiting_.end())
        return;
    const std::vector<Waiter> waiters = std::move(found->second);
    waiting_.erase(found);
    const std::optional<QSize> answer = size ? knownSize(file) : std::nullopt;
    for (const Waiter& waiter : waiters) {
        if (waiter.context)
            waiter.size(answer);
    }
}

// A larger decode of the same file replaces the smaller one it makes useless; the least recently
// used pictures go once the budget is passed, though never the one just kept.
void PictureCache::keep(const std::string& file, Picture picture)
{
    const auto found = findKept(file);
    if (found != kept_.end()) {
        // With 800x600 kept, a late 400x300 decode of the same picture is dropped here, though its
        // own waiters still receive it. An equal or larger one replaces the kept picture.
        if (!serves(picture, found->picture.image.size()) && serves(found->picture, picture.image.size()))
            return;
        keptBytes_ -= bytesOf(found->picture.image);
        kept_.erase(found);
    }
    keptBytes_ += bytesOf(picture.image);
    kept_.push_front({file, std::move(picture)});
    // The new picture is at the front and the last entry is never removed, so one larger than the
    // whole budget stays, alone, until another is kept.
    while (keptBytes_ > byteBudget_ && kept_.size() > 1) {
        keptBytes_ -= bytesOf(kept_.back().picture.image);
        kept_.pop_back();
    }
}

} // namespace vellory::app

#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vellory::app {

// Small pictures of picture files for the project pages (section cards, entry images). The file is
// decoded on a worker of a small pool by the picture library, shrunk on load to at most 640 pixels
// on its longer side, into a QImage; the QPixmap is made on the GUI thread. Thumbnails are kept in
// a bounded cache keyed by the file's path, modification time and size, so a picture changed
// behind the application's back is read again. A result nobody waits for any more is not delivered.
class ThumbnailLoader : public QObject {
    Q_OBJECT

public:
    static constexpr int maxPixelSize = 640;

    // What a worker runs for one file: a null image when it is missing or no picture.
    using Decode = std::function<QImage(const std::filesystem::path& path)>;
    // Runs on the GUI thread with the thumbnail, or a null pixmap when the file gave none.
    using Done = std::function<void(const QPixmap& thumbnail)>;
    // Held by whoever waits; dropping it means the result is no longer wanted.
    using Ticket = std::shared_ptr<void>;

    explicit ThumbnailLoader(int workers = 2, qint64 cacheBytes = 96LL << 20, QObject* parent = nullptr);
    // Waits for the decodes in flight; their results are dropped.
    ~ThumbnailLoader() override;

    // The application's loader, owned by the application object.
    static ThumbnailLoader& shared();

    // The thumbnail of the file: from the cache or for a missing file at once (done runs before
    // this returns, and no ticket is needed), else once a worker has decoded it.
    [[nodiscard]] Ticket load(const std::filesystem::path& path, Done done);

    // The picture library's thumbnail, at most maxPixelSize; the default Decode.
    static QImage decode(const std::filesystem::path& path);
    void setDecode(Decode decode) { decode_ = std::move(decode); }

    // How many files were handed to a worker since the start: for tests and benchmarks.
    std::uint64_t loadsStarted() const { return loadsStarted_; }
    void clearCache();
    // Waits until no decode is in flight (tests and benchmarks); results are then waiting in the
    // event queue.
    void waitForWorkers();

private:
    struct Waiter;
    struct InFlight;
    void start(const QString& key, const std::filesystem::path& path, InFlight& flight);
    void finish(const QString& key, const QImage& image, bool skipped);

    QThreadPool pool_;
    QCache<QString, QPixmap> cache_;
    Decode decode_ = &ThumbnailLoader::decode;
    // Per file in flight, everyone waiting for it.
    std::unordered_map<QString, InFlight> inFlight_;
    std::uint64_t loadsStarted_ = 0;
};

} // namespace vellory::app

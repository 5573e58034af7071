#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellory {
class WorkerPool;
}

namespace vellory::app {

// Illustration pictures decoded for the screen, shared by every view that shows them (the editor's
// picture view, the reading view). Picture files are untrusted: they are read and decoded on worker
// threads only, through the library's picture support (the asset-name check, regular files only, the
// six accepted types, the pixel limit read from the header before any pixel is decoded), and each is
// decoded no larger than it is shown. Files are named by the path LibraryStore::resolvePictureURL
// gives; a path whose last part is not one of our asset names is never read.
//
// Decoded pictures are kept by path and remembered most-recently-used first within a budget of
// bytes. A kept picture serves every request it is large enough for, so showing it again, or
// smaller, decodes nothing.
//
// Answers come on the GUI thread, later than the call that asked (never from inside it), through a
// context object: once the context is destroyed its answers are dropped. The cache does not know
// which request a view still wants; a view that asks again for another file or size tells its
// answers apart itself (see PictureView's generation). GUI thread only.
class PictureCache final : public QObject {
    Q_OBJECT

public:
    struct Picture {
        QImage image; // upright, at most the requested bounds; RGB32 or premultiplied ARGB32
        QSize fullSize; // the picture's own upright size in pixels

        bool operator==(const Picture&) const = default;
    };
    using PictureReady = std::function<void(const std::optional<Picture>&)>;
    using SizeReady = std::function<void(const std::optional<QSize>&)>;

    static constexpr std::size_t defaultByteBudget = std::size_t(256) * 1024 * 1024;

    explicit PictureCache(std::size_t byteBudget = defaultByteBudget, QObject* parent = nullptr);
    // Waits for decodes under way; answers not yet delivered are dropped.
    ~PictureCache() override;

    // The application's cache, made on first use and destroyed with the QCoreApplication.
    static PictureCache& shared();

    // A kept picture that serves `bounds` (the largest box, in device pixels, the picture may fill;
    // it is fitted inside keeping its proportions, never enlarged): its image is at least the fitted
    // size, or the whole picture. Marks it recently used. None when it must be decoded first.
    std::optional<Picture> cached(const std::filesystem::path& file, QSize bounds);

    // Decodes the picture to fit `bounds` (or takes the kept one) and hands it to `ready` on the
    // GUI thread while `context` lives. None when the file is missing, unreadable, no picture we
    // accept, beyond the pixel limit or damaged. Requests for the same file and bounds share one
    // decode.
    void request(const std::filesystem::path& file, QSize bounds, QObject* context, PictureReady ready);

    // The picture's size from its header alone (no pixel decoded), for laying out before the
    // picture is decoded. The size is as stored; a picture whose orientation turns it reports its
    // upright size once it has been decoded. None when the header is not an accepted picture within
    // the limits.
    void requestSize(const std::filesystem::path& file, QObject* context, SizeReady ready);
    // The size already known, without reading anything: upright when decoded, else from the header.
    std::optional<QSize> knownSize(const std::filesystem::path& file) const;

    // What the cache has done, for tests and benchmarks: decodes started, and bytes of pixels kept.
    std::size_t decodeCount() const { return decodeCount_; }
    std::size_t keptBytes() const { return keptBytes_; }

private:
    struct Waiter {
        QPointer<QObject> context;
        PictureReady picture;
        SizeReady size;
    };
    struct Pending {
        std::string key;
        std::filesystem::path file;
        QSize bounds; // empty for a size request
    };
    struct Kept {
        std::string file;
        Picture picture;
    };

    static std::string keyOf(const std::filesystem::path& file, QSize bounds);
    // Worker threads take the newest request first: the pictures scrolled to last are on screen.
    void enqueue(Pending pending);
    void runNewest();
    void finishPicture(const std::string& key, const std::string& file, std::optional<Picture> picture);
    void finishSize(const std::string& key, const std::string& file, std::optional<QSize> size);
    void keep(const std::string& file, Picture picture);
    std::list<Kept>::iterator findKept(const std::string& file);

    const std::size_t byteBudget_;
    std::list<Kept> kept_; // most recently used first
    std::size_t keptBytes_ = 0;
    std::map<std::string, QSize> sizes_;
    std::map<std::string, std::vector<Waiter>> waiting_;
    std::size_t decodeCount_ = 0;

    struct Queue;
    std::shared_ptr<Queue> queue_;
    // Last, so its threads are joined before anything they report to goes.
    std::unique_ptr<WorkerPool> workers_;
};

} // namespace vellory::app

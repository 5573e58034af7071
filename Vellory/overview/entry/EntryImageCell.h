#pragma once

#include "overview/ThumbnailLoader.h"

#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QMenu;

namespace vellory::app {

class GrowingTextEdit;

// The picture of an entry image: its thumbnail scaled to fill and cropped, the "photo" symbol over
// "File missing" when the file gives none (or the library has no folder), a plain fill while it
// loads. The load starts when it is first painted; a double click opens the file.
class ImageThumbnail : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureHeight = 140;

    explicit ImageThumbnail(ThumbnailLoader& thumbnails, QWidget* parent = nullptr);

    // The file, or none; a new file is loaded when next painted, the old picture kept till then.
    void setFile(const std::optional<std::filesystem::path>& file);
    const std::optional<std::filesystem::path>& file() const { return file_; }

    const QPixmap& thumbnail() const { return thumbnail_; }
    bool failed() const { return failed_; }

Q_SIGNALS:
    void openRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void load();

    ThumbnailLoader& thumbnails_;
    std::optional<std::filesystem::path> file_;
    bool requested_ = false;
    std::optional<std::filesystem::path> loadedFile_;
    ThumbnailLoader::Ticket ticket_;
    QPixmap thumbnail_;
    bool failed_ = false;
};

// One image of an entry: the thumbnail, a rule and the caption field, on a card with a hairline
// border; its context menu opens, reveals, moves and removes it.
class EntryImageCell : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> open;
        std::function<void()> reveal;
        std::function<void(int places)> move;
        std::function<void()> remove;
    };

    EntryImageCell(ThumbnailLoader& thumbnails, Actions actions, QWidget* parent = nullptr);

    // Where it stands in the list (for the moves) and its file (none: no Open, no reveal).
    void setPlace(std::size_t index, std::size_t count);
    void setFile(const std::optional<std::filesystem::path>& file);

    ImageThumbnail* thumbnail() const { return thumbnail_; }
    GrowingTextEdit* caption() const { return caption_; }
    // The context menu as it would show now; the caller owns it.
    QMenu* makeMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Actions actions_;
    ImageThumbnail* thumbnail_;
    GrowingTextEdit* caption_;
    std::size_t index_ = 0;
    std::size_t count_ = 1;
};

} // namespace vellory::app

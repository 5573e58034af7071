#pragma once

#include "sections/ThumbnailLoader.h"

#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace vellory::app {

// The picture of an entry image: its thumbnail scaled to fill and cropped, the "photo" symbol over
// "File missing" when the file gives none (or the library has no folder), a plain fill while it
// loads. The load starts when it is first painted; a double click opens the file.
class EntryImageThumbnail : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureHeight = 140;

    explicit EntryImageThumbnail(ThumbnailLoader& thumbnails, QWidget* parent = nullptr);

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

} // namespace vellory::app

#pragma once

#include "overview/entry/EntryImageThumbnail.h"
#include "sections/ThumbnailLoader.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QMenu;

namespace vellory::app {

class GrowingTextEdit;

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

    EntryImageThumbnail* thumbnail() const { return thumbnail_; }
    GrowingTextEdit* caption() const { return caption_; }
    // The context menu as it would show now; the caller owns it.
    QMenu* makeMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Actions actions_;
    EntryImageThumbnail* thumbnail_;
    GrowingTextEdit* caption_;
    std::size_t index_ = 0;
    std::size_t count_ = 1;
};

} // namespace vellory::app

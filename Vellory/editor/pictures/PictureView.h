#pragma once

#include "editor/pictures/PictureCache.h"
#include "editor/pictures/PictureFit.h"

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vellory::app {

// An illustration's picture in the column: fitted to the width without ever being enlarged, its box
// never taller than the limit, drawn with rounded corners. While the file is read it is an empty band
// 80 pixels high; a file that cannot be read or decoded shows "Picture file missing" instead.
//
// The picture is read and decoded off the GUI thread through the shared picture cache, no larger
// than it is shown. A new file keeps the previous picture (or the missing line) on screen until its
// own result arrives; a result for a file (or a size) asked for before the last request is dropped.
// Reads happen only for a new file or a wider column, never for a redraw.
class PictureView : public QWidget {
    Q_OBJECT

public:
    static constexpr int loadingHeight = 80;
    static constexpr int cornerRadius = 8;
    static constexpr int missingSpacing = 6;

    explicit PictureView(int maxHeight, QWidget* parent = nullptr, PictureCache& cache = PictureCache::shared());

    // The picture file; none shows nothing but the loading band and reads nothing.
    void setFile(std::optional<std::filesystem::path> file);
    const std::optional<std::filesystem::path>& file() const { return file_; }
    // Forgets the file and what it showed: back to the loading band, for a view given to another
    // block. Answers still on their way are dropped.
    void reset();

    bool hasPicture() const { return picture_.has_value(); }
    bool isMissing() const { return missing_; }
    // The shown picture's own size, when there is one.
    std::optional<QSize> pictureSize() const;
    // Where the picture goes at the width.
    PictureFit fitAt(int width) const;

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The height the view wants changed: a picture or the missing line replaced the band.
    void heightChanged();
    void doubleClicked();
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The box in device pixels the picture fills at the current width.
    QSize bounds() const;
    // Asks for the picture at the current width, unless what is shown (or asked for) serves it.
    void load();
    void show(const std::optional<PictureCache::Picture>& picture);
    void showState(const std::optional<PictureCache::Picture>& picture, bool missing);

    const int maxHeight_;
    PictureCache& cache_;
    std::optional<std::filesystem::path> file_;
    std::optional<PictureCache::Picture> picture_;
    bool missing_ = false;
    // The file the shown picture came from, and what was asked last, for which file and bounds.
    std::optional<std::filesystem::path> shownFile_;
    std::uint64_t generation_ = 0;
    QSize requested_;
};

} // namespace vellory::app

#pragma once

#include "model/records/Project.h"

#include "sections/ThumbnailLoader.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

namespace vellory::app {

// What one section's card shows, worked out from the project; a card repaints only when it differs.
struct CardFace {
    QString sectionID;
    // "CHAPTER 3" before capitals: the kind and the index among the siblings, from 1.
    QString kindNumber;
    QString status;
    QColor swatch;
    QColor tint;
    QString title;
    QString synopsis;
    QStringList chips;
    QString words;
    int artCount = 0;
    // The file of the section's first picture (in it or its subsections), when it resolves to one.
    std::optional<std::filesystem::path> picture;

    QString accessibleName() const;
    friend bool operator==(const CardFace&, const CardFace&) = default;
};

// Where an illustration's picture file lies, when the library has one for it.
using PictureResolver = std::function<std::optional<std::filesystem::path>(const Block& block)>;

// The card of a section in the project: its number among its siblings, its status, title and
// synopsis ("No synopsis yet." when empty), the first three linked entries (or its blocks and
// subsections), its words in compact form and its first picture.
CardFace cardFace(const Project& project, const Section& section, const PictureResolver& resolvePicture = {});
// The same with the section's place among its siblings (from 0) and its words (its subtree's)
// already known, as the grid knows them from one walk over the outline.
CardFace cardFace(const Project& project, const Section& section, std::int64_t siblingIndex, std::int64_t words,
    const PictureResolver& resolvePicture = {});

// One section's card: a light button that paints its face itself (the picture or the generated
// art, the header, the title, the synopsis, the chips and the word count), so a grid of hundreds
// stays cheap. Its picture's thumbnail is asked for when the card is first painted, so a card
// scrolled out of sight reads no file, and again only when the picture file changes.
class SectionCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 318;

    explicit SectionCard(CardFace face, ThumbnailLoader& thumbnails, QWidget* parent = nullptr);

    const CardFace& face() const { return face_; }
    // Repaints only when the face differs.
    void setFace(CardFace face);

    QSize sizeHint() const override;

    // The loaded thumbnail (null while loading or after a failure) and whether the load failed.
    const QPixmap& thumbnail() const { return thumbnail_; }
    bool pictureFailed() const { return failed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPicture();
    void drawPicture(QPainter& painter, const QRectF& area);

    CardFace face_;
    ThumbnailLoader& thumbnails_;
    // The picture the current or last load was for; the thumbnail stays until the next one arrives.
    std::optional<std::filesystem::path> requested_;
    ThumbnailLoader::Ticket ticket_;
    QPixmap thumbnail_;
    bool failed_ = false;
};

} // namespace vellory::app

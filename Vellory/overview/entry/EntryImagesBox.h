#pragma once

#include "model/records/CodexEntry.h"
#include "model/records/Project.h"

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class QLabel;

namespace vellory::app {

class AppModel;
class EntryImageCell;
class PillButton;
class ThumbnailLoader;

// The "Images" box of a story-bible entry's page: a grid of its pictures (each with its caption,
// opened, revealed, moved and removed from its context menu), the drop text while there are none,
// and the "Image" button. Files dropped on the box or chosen in the file dialog are read safely
// and added one undo step each; a file that fails is reported and skipped.
class EntryImagesBox : public QWidget {
    Q_OBJECT

public:
    EntryImagesBox(AppModel& model, const std::string& projectID, const std::string& entryID,
        QWidget* parent = nullptr);

    // In place, from the store's notices.
    void show(const Project& project, const CodexEntry& entry);

    // Each file its own step, in order; each failure goes to the action error.
    void importFiles(const QList<QUrl>& urls);
    // Swaps the image with its neighbour, from the entry as the store holds it now.
    void move(const std::string& imageID, int places);
    void remove(const std::string& imageID);
    void open(const std::string& imageID);
    void reveal(const std::string& imageID);

    // The window-modal picture chooser (PictureChooser) for several pictures, or the one open.
    void chooseFiles();
    QFileDialog* fileDialog() const { return dialog_; }

    QLabel* dropText() const { return dropText_; }
    PillButton* addButton() const { return add_; }
    EntryImageCell* cell(const std::string& imageID) const;
    std::vector<EntryImageCell*> cells() const;
    bool dropTargeted() const { return dropTargeted_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Grid;
    class Highlight;
    std::optional<std::filesystem::path> fileOf(const std::string& imageID) const;
    void setDropTargeted(bool targeted);
    void store(std::vector<EntryImage> images);

    AppModel& model_;
    std::string projectID_;
    std::string entryID_;
    CodexEntry entry_;
    QLabel* dropText_;
    Grid* grid_;
    PillButton* add_;
    Highlight* highlight_;
    QPointer<QFileDialog> dialog_;
    bool dropTargeted_ = false;
};

} // namespace vellory::app

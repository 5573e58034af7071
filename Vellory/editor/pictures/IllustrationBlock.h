#pragma once

#include "model/records/Block.h"
#include "widgets/LabeledBox.h"

#include <QFileDialog>
#include <QPointer>
#include <QUrl>

#include <filesystem>
#include <optional>

class QMenu;

namespace vellory::app {

class AppModel;
class BlockTextEdit;
class GeneratePictureButton;
class PictureShapeMenu;
class PictureView;
class PillButton;

// An illustration block in the editor: a box captioned "Illustration brief" holding the picture
// (while the block's picture file resolves to a path in the library), the brief's field, and a row
// of controls: "Picture" to choose a file (while there is no picture), the assistant's picture
// button, and the shape menu at the far end. Picture files dropped onto the box are taken too,
// the first of several. The picture's own menu opens, shows in the file manager, replaces or
// removes it; a double click opens it in the desktop's default viewer.
//
// Files the author brings are read off the GUI thread (a local regular file, no larger than the
// library stores); the store takes the bytes on the GUI thread and its refusal ends in the model's
// actionError. Every change is one store operation: "Add Picture", "Replace Picture",
// "Remove Picture", "Change Picture Shape".
class IllustrationBlock : public LabeledBox {
    Q_OBJECT

public:
    static constexpr int pictureMaxHeight = 360;
    static constexpr int padding = 16;
    static constexpr int spacing = 10;
    static constexpr int controlSpacing = 8;
    static constexpr int cornerRadius = 12;

    // The brief's field is the row's; the box lays it out from now on.
    IllustrationBlock(AppModel& model, BlockTextEdit* brief, QWidget* parent = nullptr);

    void bind(const Block& block);
    const Block& block() const { return block_; }
    // The block's picture in the library, when it has one there; whether the file exists is not known.
    const std::optional<std::filesystem::path>& pictureURL() const { return pictureURL_; }

    PictureView* pictureView() const { return picture_; }
    PillButton* choosePictureButton() const { return choose_; }
    GeneratePictureButton* generateButton() const { return generate_; }
    PictureShapeMenu* shapeMenu() const { return shape_; }
    bool isDropTargeted() const { return dropTargeted_; }

    // Choose a picture: the window-modal picture chooser (PictureChooser), for this block.
    void choosePicture();
    QFileDialog* fileDialog() const { return dialog_; }
    // The picture's own menu: "Open", "Show in File Manager", "Replace Picture…", "Remove Picture".
    QMenu* makePictureMenu();
    // Reads the file at the URL in the background, then gives its bytes to the block.
    void importPicture(const QUrl& url);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

Q_SIGNALS:
    void heightChanged();
    // An import began reading (for the tests: it ends in the store or in actionError).
    void importStarted();
    void importFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Column;

    void importPicture(const std::string& blockID, const QUrl& url);
    void setDropTargeted(bool targeted);
    void openPicture();
    void revealPicture();
    void removePicture();
    void report(const QString& message);

    AppModel& model_;
    Block block_;
    std::optional<std::filesystem::path> pictureURL_;
    Column* column_;
    BlockTextEdit* brief_;
    PictureView* picture_;
    PillButton* choose_;
    GeneratePictureButton* generate_;
    PictureShapeMenu* shape_;
    QPointer<QFileDialog> dialog_;
    bool dropTargeted_ = false;
};

} // namespace vellory::app

/*
 * Shows an entry's images as a grid of cells and takes in new ones by drop or file dialog. show()
 * keeps a copy of the entry, reuses the cells whose ids are still there, creates and deletes the
 * rest, then has the grid place them. Cell callbacks come back here by image id: open() and
 * reveal() resolve the file, while move() and remove() store an edited list. Added files go
 * through importFiles() to the queue and appear at a later show().
 */
#include "overview/entry/EntryImagesBox.h"

#include "core/AppModel.h"
#include "core/DesktopServices.h"
#include "core/PictureChooser.h"
#include "overview/TypedText.h"
#include "overview/entry/EntryImageCell.h"
#include "overview/entry/PictureFileImport.h"
#include "platform/tasks/MainQueue.h"
#include "sections/ThumbnailLoader.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/LabeledBox.h"
#include "widgets/ListRows.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Shown.h"
#include "widgets/ViewModifiers.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

// The cells side by side, as many columns of 150 to 220 pixels as fit, 12 apart; each row as
// tall as its tallest cell, and every cell of a row as tall as the row (a shorter caption gets
// the room below it).
class EntryImagesBox::Grid : public QWidget {
public:
    static constexpr int minColumn = 150;
    static constexpr int maxColumn = 220;
    static constexpr int spacing = 12;

    explicit Grid(QWidget* parent)
        : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Lets the surrounding layout ask for a height to suit its width; the flag has to agree
        // with hasHeightForWidth().
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Both members hold the same cells, here in display order and below by id. The grid owns them
    // as child widgets, so a deleted cell must leave both.
    std::vector<EntryImageCell*> cells;
    std::unordered_map<std::string, EntryImageCell*> byID;

    // To be called after the cells change. updateGeometry() tells the parent layout that the
    // height may differ, and place() is needed as well because no resize event comes if the size
    // stays the same.
    void relayout()
    {
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // Room for two columns at their widest: 2 * 220 + 12 = 452 pixels.
    QSize sizeHint() const override { return {2 * maxColumn + spacing, heightForWidth(2 * maxColumn + spacing)}; }
    QSize minimumSizeHint() const override { return {minColumn, heightForWidth(minColumn)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() { place(width(), true); }
    // Measures and arranges with the same arithmetic, so the height reported always fits the
    // placement. With apply false no cell is touched, which keeps heightForWidth() free of side
    // effects.
    int place(int width, bool apply) const
    {
        // One spacing is added because n columns have n - 1 gaps. A width of 500 gives 512 / 162 =
        // 3 columns of (500 - 24) / 3 = 158 pixels. A width of 100 would give none, so one is
        // forced, and it keeps the minimum of 150 and runs past the edge.
        const int columns = std::max(1, (width + spacing) / (minColumn + spacing));
        const int column = std::clamp((width - (columns - 1) * spacing) / columns, minColumn, maxColumn);
        int top = 0;
        for (std::size_t first = 0; first < cells.size(); first += std::size_t(columns)) {
            const std::size_t last = std::min(cells.size(), first + std::size_t(columns));
            int rowHeight = 0;
            for (std::size_t index = first; index < last; ++index) {
                auto* cell = cells[index];
                // The height of a wrapping caption depends on the column's width, so the size hint
                // is used just for cells without such a dependence.
                rowHeight = std::max(rowHeight,
                    cell->hasHeightForWidth() ? cell->heightForWidth(column) : cell->sizeHint().height());
            }
            for (std::size_t index = first; apply && index < last; ++index)
                cells[index]->setGeometry(int(index - first) * (column + spacing), top, column, rowHeight);
            top += rowHeight + spacing;
        }
        // The loop adds a gap after the last row too, which is taken off here; with no cells there
        // is no gap to remove.
        return cells.empty() ? 0 : top - spacing;
    }
};

// The drop highlight, drawn over the box without taking any event.
class EntryImagesBox::Highlight : public QWidget {
public:
    explicit Highlight(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawDropHighlight(painter, rect(), 12);
    }
};

EntryImagesBox::EntryImagesBox(AppModel& model, const std::string& projectID, const std::string& entryID,
    QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(projectID)
    , entryID_(entryID)
{
    setAcceptDrops(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    dropText_ = plainLabel(QStringLiteral("Drop a character reference, a map or a mood picture here."), content);
    dropText_->setFont(sansFont(13));
    dropText_->setWordWrap(true);
    Palette::setTextColor(*dropText_, Palette::muted());
    column->addWidget(dropText_);
    grid_ = new Grid(content);
    column->addWidget(grid_);
    add_ = new PillButton(QStringLiteral("Image"), false, QStringLiteral("plus"), content);
    connect(add_, &QAbstractButton::clicked, this, [this] { chooseFiles(); });
    column->addWidget(add_, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LabeledBox(QStringLiteral("Images"), Palette::panel(), content, this));
    // Kept out of the layout so that it can lie over the content; its size is set by hand in
    // resizeEvent() and setDropTargeted().
    highlight_ = new Highlight(this);
}

EntryImageCell* EntryImagesBox::cell(const std::string& imageID) const
{
    const auto found = grid_->byID.find(imageID);
    return found == grid_->byID.end() ? nullptr : found->second;
}

std::vector<EntryImageCell*> EntryImagesBox::cells() const { return grid_->cells; }

void EntryImagesBox::show(const Project& project, const CodexEntry& entry)
{
    projectID_ = project.id;
    // Must come before the loop, because fileOf() looks the images up in entry_.
    entry_ = entry;
    std::vector<EntryImageCell*> cells;
    std::unordered_map<std::string, EntryImageCell*> byID;
    for (std::size_t index = 0; index < entry.images.size(); ++index) {
        const auto& image = entry.images[index];
        // A repeated id gets one cell, for its first image; two would clash in byID.
        if (byID.contains(image.id))
            continue;
        auto* cell = this->cell(image.id);
        if (!cell) {
            // The callbacks outlive this call, so they hold a copy of the id and not a reference
            // into the entry.
            const auto id = image.id;
            cell = new EntryImageCell(ThumbnailLoader::shared(),
                {.open = [this, id] { open(id); },
                    .reveal = [this, id] { reveal(id); },
                    .move = [this, id](int places) { move(id, places); },
                    .remove = [this, id] { remove(id); }},
                grid_);
            typeInto(*cell->caption(), model_.store(), {TypedField::Name::imageCaption, entryID_, id});
            // A child created under a parent that is already visible stays hidden until it is
            // shown.
            cell->QWidget::show();
        }
        cell->setPlace(index, entry.images.size());
        cell->setFile(fileOf(image.id));
        cell->caption()->syncText(qtText(image.caption));
        cells.push_back(cell);
        byID.emplace(image.id, cell);
    }
    // Compares the old map with the new one, so it has to run before the new one replaces it. The
    // old cells vector then still points at deleted cells until it is replaced too, and nothing
    // may lay out the grid in between.
    for (const auto& [id, cell] : grid_->byID)
        if (!byID.contains(id))
            delete cell;
    grid_->cells = std::move(cells);
    grid_->byID = std::move(byID);
    setShown(*grid_, !grid_->cells.empty());
    setShown(*dropText_, grid_->cells.empty());
    grid_->relayout();
}

// Gives none when the image is not in the entry last shown; otherwise the store works out the
// path.
std::optional<std::filesystem::path> EntryImagesBox::fileOf(const std::string& imageID) const
{
    const auto image = std::find_if(
        entry_.images.cbegin(), entry_.images.cend(), [&](const EntryImage& candidate) { return candidate.id == imageID; });
    if (image == entry_.images.cend())
        return std::nullopt;
    return model_.store().resolveAssetURL(*image, projectID_);
}

void EntryImagesBox::importFiles(const QList<QUrl>& urls)
{
    // One task each, so that each added picture is an undo step of its own.
    for (const auto& url : urls) {
        // The task may run after this box is gone, so it takes the model by reference and copies
        // of the id and url, but not this.
        model_.queue().post([&model = model_, entryID = entryID_, url] {
            model.perform([&] {
                auto file = importPictureFile(url);
                model.store().entries().addImage(entryID, file.bytes, file.fileExtension, "");
            });
        });
    }
}

// Replaces the image list as a whole. The parameter is captured by reference and moved from, so
// the function must run once within this call.
void EntryImagesBox::store(std::vector<EntryImage> images)
{
    model_.perform([&] {
        model_.store().entries().update(
            entryID_, EntryUpdate().set<&CodexEntry::images>(std::move(images)), true);
    });
}

void EntryImagesBox::move(const std::string& imageID, int places)
{
    const auto* current = model_.queries().entry(projectID_, entryID_);
    // Starts from the store's current list so that images added since the last show() are kept;
    // entry_ serves if the entry can't be found.
    auto images = current ? current->images : entry_.images;
    if (moveByID(images, imageID, places))
        store(std::move(images));
}

void EntryImagesBox::remove(const std::string& imageID)
{
    const auto* current = model_.queries().entry(projectID_, entryID_);
    auto images = current ? current->images : entry_.images;
    std::erase_if(images, [&](const EntryImage& image) { return image.id == imageID; });
    store(std::move(images));
}

void EntryImagesBox::open(const std::string& imageID)
{
    // The file is resolved at the click, and without one the request is dropped silently.
    if (const auto file = fileOf(imageID))
        DesktopServices::current().openFile(*file);
}

void EntryImagesBox::reveal(const std::string& imageID)
{
    if (const auto file = fileOf(imageID))
        DesktopServices::current().revealFile(*file);
}

void EntryImagesBox::chooseFiles()
{
    // A second click while the dialog is open brings it to the front instead of opening another.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    const QString title = QStringLiteral("Choose images for ") + qtText(entry_.displayName());
    dialog_ = PictureChooser::open(window(), title, true, model_.defaults(), this,
        [this](const QList<QUrl>& urls) { importFiles(urls); });
}

void EntryImagesBox::setDropTargeted(bool targeted)
{
    dropTargeted_ = targeted;
    highlight_->setGeometry(rect());
    // Raised again each time so that the highlight covers any sibling widget that has come to lie
    // above it.
    highlight_->raise();
    highlight_->setVisible(targeted);
}

void EntryImagesBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Left unaccepted, so a drag without urls gets no drop here and no highlight.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropTargeted(true);
}

void EntryImagesBox::dragLeaveEvent(QDragLeaveEvent*) { setDropTargeted(false); }

void EntryImagesBox::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here, even when the
    // drop brings nothing usable.
    setDropTargeted(false);
    const auto urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    importFiles(urls);
}

void EntryImagesBox::resizeEvent(QResizeEvent*) { highlight_->setGeometry(rect()); }

} // namespace vellory::app

/*
 * Lays out an illustration's picture, brief and controls in one box and brings picture files into
 * the library. bind sets the block, finds its picture's path and decides which parts show; the
 * parts' own height changes run a relayout that is passed up as heightChanged. Chosen and dropped
 * files meet in importPicture, which reads in the background and then changes the store for the
 * block the import began with. Failures to read, open or reveal a file go through report to the
 * model.
 */
#include "editor/pictures/IllustrationBlock.h"

#include "core/AppModel.h"
#include "core/PictureChooser.h"
#include "editor/blocks/BlockKindSymbols.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/pictures/GeneratePictureButton.h"
#include "editor/pictures/PictureFileActions.h"
#include "editor/pictures/PictureFileRead.h"
#include "editor/pictures/PictureShapeMenu.h"
#include "editor/pictures/PictureView.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/ViewModifiers.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace vellory::app {

// The box's content, laid out by hand so that its height at a width is known before it is shown:
// the picture, the brief, then the row of controls, 10 pixels apart.
class IllustrationBlock::Column : public QWidget {
public:
    // Made while the box itself is still being constructed, so it may only keep the reference
    // here: the parts it lays out do not exist yet.
    Column(IllustrationBlock& box)
        : box_(box)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Must add up the same parts as layoutParts, or the row of controls would be cut off or leave
    // a gap. It asks isHidden, not isVisible, since a part inside a box not yet shown is never
    // visible though it will take up room.
    int heightForWidth(int width) const override
    {
        int height = 0;
        if (!box_.picture_->isHidden())
            height += box_.picture_->heightForWidth(width) + spacing;
        return height + box_.brief_->textHeightForWidth(width) + spacing + controlsHeight();
    }
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }

    void layoutParts()
    {
        const int width = this->width();
        int y = 0;
        if (!box_.picture_->isHidden()) {
            const int height = box_.picture_->heightForWidth(width);
            box_.picture_->setGeometry(0, y, width, height);
            y += height + spacing;
        }
        box_.brief_->setGeometry(0, y, width, box_.brief_->heightForWidth(width));
        // Advances by the text's height, as heightForWidth counts it, not by the height the field
        // was just given.
        y += box_.brief_->textHeightForWidth(width) + spacing;
        const int row = controlsHeight();
        int x = 0;
        for (QWidget* control :
            {static_cast<QWidget*>(box_.choose_), static_cast<QWidget*>(box_.generate_)}) {
            if (control->isHidden())
                continue;
            const QSize size = control->sizeHint();
            // Centred in the row: a control 24 high in a row of 30 sits 3 pixels down.
            control->setGeometry(x, y + (row - size.height()) / 2, size.width(), size.height());
            x += size.width() + controlSpacing;
        }
        const QSize menu = box_.shape_->sizeHint();
        // At the far end, unless the other controls reach that far: in a width of 500 a menu 90
        // wide starts at 410, but at 450 if x has come to 450.
        box_.shape_->setGeometry(
            std::max(x, width - menu.width()), y + (row - menu.height()) / 2, menu.width(), menu.height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { layoutParts(); }

private:
    // The shape menu always counts, so the row keeps a height when both other controls are hidden.
    int controlsHeight() const
    {
        int height = box_.shape_->sizeHint().height();
        for (QWidget* control :
            {static_cast<QWidget*>(box_.choose_), static_cast<QWidget*>(box_.generate_)}) {
            if (!control->isHidden())
                height = std::max(height, control->sizeHint().height());
        }
        return height;
    }

    IllustrationBlock& box_;
};

// column_ is taken from the base's content and has to be declared before the parts, which are
// created as its children.
IllustrationBlock::IllustrationBlock(AppModel& model, BlockTextEdit* brief, QWidget* parent)
    : LabeledBox(kindLabel(BlockKind::illustration), Palette::panel(), new Column(*this), parent)
    , model_(model)
    , column_(static_cast<Column*>(content()))
    , brief_(brief)
    , picture_(new PictureView(pictureMaxHeight, column_))
    , choose_(new PillButton(QStringLiteral("Picture"), false, QStringLiteral("plus"), column_))
    , generate_(new GeneratePictureButton(model, column_))
    , shape_(new PictureShapeMenu(model, column_))
{
    brief_->setParent(column_);
    // Changing a widget's parent hides it, so the field has to be shown again.
    brief_->show();
    brief_->viewport()->installEventFilter(this);
    setAcceptDrops(true);
    picture_->hide();
    picture_->setToolTip(QStringLiteral("Double-click to open in the default viewer"));

    // The parts are placed directly, because a column whose own size stays the same gets no resize
    // event.
    const auto relayout = [this] {
        column_->layoutParts();
        updateGeometry();
        Q_EMIT heightChanged();
    };
    connect(picture_, &PictureView::heightChanged, this, relayout);
    connect(brief_, &BlockTextEdit::heightChanged, this, relayout);
    connect(generate_, &GeneratePictureButton::offeredChanged, this, relayout);
    connect(picture_, &PictureView::doubleClicked, this, &IllustrationBlock::openPicture);
    connect(picture_, &PictureView::menuRequested, this,
        [this](const QPoint& at) { makePictureMenu()->popup(at); });
    connect(choose_, &QAbstractButton::clicked, this, &IllustrationBlock::choosePicture);
}

void IllustrationBlock::bind(const Block& block)
{
    // Compared before block_ is overwritten, or it would always be the same block.
    const bool sameBlock = block.id == block_.id;
    block_ = block;
    const auto owner = model_.store().findOwningProjectID(block.id);
    pictureURL_ = owner ? model_.store().resolvePictureURL(block, *owner) : std::nullopt;
    // Another block's picture never shows here while this one's loads.
    if (!sameBlock || !pictureURL_)
        picture_->reset();
    // The picture and the choosing button are never offered together: with a picture, its menu
    // holds the replacing.
    picture_->setVisible(pictureURL_.has_value());
    picture_->setFile(pictureURL_);
    choose_->setVisible(!pictureURL_);
    generate_->setBlock(block);
    shape_->setBlock(block);
    // Which parts are hidden may have changed without any change of size.
    column_->layoutParts();
    updateGeometry();
}

// The same sum as in resizeEvent: at a width of 400 the column is measured at 400 - 2 * 16 = 368,
// and padding, caption and spacing are added to its height.
int IllustrationBlock::heightForWidth(int width) const
{
    return padding + caption()->sizeHint().height() + spacing
        + column_->heightForWidth(std::max(1, width - 2 * padding)) + padding;
}

void IllustrationBlock::resizeEvent(QResizeEvent* event)
{
    LabeledBox::resizeEvent(event);
    const int top = padding + caption()->sizeHint().height() + spacing;
    // At least 1 pixel each way, even in a box smaller than its padding.
    column_->setGeometry(
        padding, top, std::max(1, width() - 2 * padding), std::max(1, height() - top - padding));
}

void IllustrationBlock::paintEvent(QPaintEvent* event)
{
    LabeledBox::paintEvent(event);
    if (dropTargeted_) {
        QPainter painter(this);
        drawDropHighlight(painter, rect(), cornerRadius);
    }
}

// ---- Choosing, dropping and reading picture files ----

void IllustrationBlock::choosePicture()
{
    // A second request brings the open dialog forward; dialog_ turns null by itself once the
    // dialog is deleted.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    // The picture goes to the block the dialog was opened for, though the row shows another by then.
    dialog_ = PictureChooser::open(window(), QStringLiteral("Choose a picture for this illustration"), false,
        model_.defaults(), this,
        [this, blockID = block_.id](const QList<QUrl>& urls) { importPicture(blockID, urls.first()); });
}

void IllustrationBlock::importPicture(const QUrl& url)
{
    importPicture(block_.id, url);
}

// The block's id travels with the read, so the bytes reach the right block though the row may show
// another by the time they arrive. importFinished follows importStarted whether the read gave
// bytes or an error.
void IllustrationBlock::importPicture(const std::string& blockID, const QUrl& url)
{
    Q_EMIT importStarted();
    readPictureFileInBackground(url, this, [this, blockID](PictureFileRead read) {
        if (!read.bytes)
            report(read.error);
        else
            model_.perform([&] { model_.store().pictures().set(blockID, *read.bytes); });
        Q_EMIT importFinished();
    });
}

void IllustrationBlock::setDropTargeted(bool targeted)
{
    if (targeted == dropTargeted_)
        return;
    dropTargeted_ = targeted;
    update();
}

void IllustrationBlock::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the presence of URLs counts here; the file itself is looked at after the drop.
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void IllustrationBlock::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void IllustrationBlock::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropTargeted(false);
}

void IllustrationBlock::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the highlight is cleared here, on the
    // refusing path too.
    setDropTargeted(false);
    const auto urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    // Taken even when the import then fails: the failure is told on its own.
    event->acceptProposedAction();
    importPicture(urls.first());
}

// The brief's field would take a dropped file as its address in text: files go to the box.
bool IllustrationBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != brief_->viewport())
        return LabeledBox::eventFilter(watched, event);
    // True keeps the event from the field, false lets it through, so dragged text still lands in
    // the brief. Enter and move events derive from QDropEvent, which makes the shared cast valid;
    // a leave event does not, and has its own case.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false;
        if (event->type() == QEvent::Drop)
            dropEvent(drag);
        else if (event->type() == QEvent::DragEnter)
            dragEnterEvent(static_cast<QDragEnterEvent*>(event));
        else
            dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        return true;
    }
    case QEvent::DragLeave:
        // Clears the box's highlight, yet the field still gets the event to end a text drag of its
        // own.
        setDropTargeted(false);
        return false;
    default:
        return false;
    }
}

// ---- The picture's menu ----

QMenu* IllustrationBlock::makePictureMenu()
{
    // Built anew on each call and deleted when it closes, so a caller should not hold on to it.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        menu->addAction(QStringLiteral("Open")), &QAction::triggered, this, &IllustrationBlock::openPicture);
    connect(menu->addAction(QStringLiteral("Show in File Manager")), &QAction::triggered, this,
        &IllustrationBlock::revealPicture);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Replace Picture…")), &QAction::triggered, this,
        &IllustrationBlock::choosePicture);
    connect(menu->addAction(QStringLiteral("Remove Picture")), &QAction::triggered, this,
        &IllustrationBlock::removePicture);
    return menu;
}

void IllustrationBlock::openPicture()
{
    // Looked up when the action runs, since bind may have changed or cleared the path while the
    // menu was open.
    if (pictureURL_) {
        if (auto failure = openPictureFile(*pictureURL_))
            report(*failure);
    }
}

void IllustrationBlock::revealPicture()
{
    if (pictureURL_) {
        if (auto failure = revealPictureFile(*pictureURL_))
            report(*failure);
    }
}

void IllustrationBlock::removePicture()
{
    // Copied first, so the id stays the same even if the change binds this row to another block.
    // The lambda borrows it by reference and so relies on perform running it before returning.
    const auto blockID = block_.id;
    model_.perform([&] { model_.store().pictures().remove(blockID); });
}

void IllustrationBlock::report(const QString& message)
{
    model_.setActionError(message.toStdString());
}

} // namespace vellory::app

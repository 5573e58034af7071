#include "overview/entry/EntryImageCell.h"

#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/Palette.h"
#include "widgets/Rule.h"
#include "widgets/Symbols.h"
#include "widgets/ViewModifiers.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vellory::app {

ImageThumbnail::ImageThumbnail(ThumbnailLoader& thumbnails, QWidget* parent)
    : QWidget(parent)
    , thumbnails_(thumbnails)
{
    setFixedHeight(pictureHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImageThumbnail::setFile(const std::optional<std::filesystem::path>& file)
{
    if (file == file_)
        return;
    file_ = file;
    setToolTip(file_ ? QStringLiteral("Double-click to open in the default viewer") : QString());
    update();
}

void ImageThumbnail::load()
{
    requested_ = true;
    loadedFile_ = file_;
    ticket_.reset();
    if (!file_) {
        thumbnail_ = {};
        failed_ = true;
        return;
    }
    ticket_ = thumbnails_.load(*file_, [this](const QPixmap& thumbnail) {
        ticket_.reset();
        thumbnail_ = thumbnail;
        failed_ = thumbnail.isNull();
        update();
    });
}

void ImageThumbnail::paintEvent(QPaintEvent*)
{
    if (!requested_ || loadedFile_ != file_)
        load();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cell's rounded top corners; the bottom edge meets the rule.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), this->height() + 8), 7, 7);
    painter.setClipPath(clip);
    painter.fillRect(rect(), Palette::wash());
    if (!thumbnail_.isNull()) {
        const QSizeF size = QSizeF(thumbnail_.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF(width() - size.width(), this->height() - size.height()) / 2, size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, thumbnail_, QRectF(thumbnail_.rect()));
    } else if (failed_) {
        const qreal ratio = devicePixelRatioF();
        const QPixmap symbol = Symbols::pixmap(QStringLiteral("photo"), 22, Palette::muted(), QFont::Normal, ratio);
        const QFont font = sansFont(11);
        const QFontMetrics metrics(font);
        const int total = 22 + 4 + metrics.height();
        const int top = (this->height() - total) / 2;
        painter.drawPixmap(QPoint((width() - 22) / 2, top), symbol);
        painter.setFont(font);
        painter.setPen(Palette::muted());
        painter.drawText(QRect(0, top + 26, width(), metrics.height()), Qt::AlignCenter, QStringLiteral("File missing"));
    }
}

void ImageThumbnail::mouseDoubleClickEvent(QMouseEvent*)
{
    if (file_)
        Q_EMIT openRequested();
}

EntryImageCell::EntryImageCell(ThumbnailLoader& thumbnails, Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , thumbnail_(new ImageThumbnail(thumbnails, this))
    , caption_(new GrowingTextEdit(1, this))
{
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setPlaceholderText(QStringLiteral("Caption"));
    caption_->setFont(sansFont(11));
    caption_->setFrameShape(QFrame::NoFrame);
    caption_->document()->setDocumentMargin(8);
    caption_->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    auto* layout = new QVBoxLayout(this);
    // Inside the hairline border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(thumbnail_);
    layout->addWidget(new Rule(this));
    layout->addWidget(caption_);
    connect(thumbnail_, &ImageThumbnail::openRequested, this, [this] {
        if (actions_.open)
            actions_.open();
    });
}

void EntryImageCell::setPlace(std::size_t index, std::size_t count)
{
    index_ = index;
    count_ = count;
}

void EntryImageCell::setFile(const std::optional<std::filesystem::path>& file) { thumbnail_->setFile(file); }

QMenu* EntryImageCell::makeMenu()
{
    auto* menu = new QMenu(this);
    if (thumbnail_->file()) {
        menu->addAction(QStringLiteral("Open"), this, [this] { actions_.open(); });
        menu->addAction(QStringLiteral("Show in File Manager"), this, [this] { actions_.reveal(); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Move Earlier"), this, [this] { actions_.move(-1); })->setEnabled(index_ > 0);
    menu->addAction(QStringLiteral("Move Later"), this, [this] { actions_.move(1); })->setEnabled(index_ + 1 < count_);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Remove Image"), this, [this] { actions_.remove(); });
    return menu;
}

void EntryImageCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, Palette::paper());
    drawInsideBorder(painter, rect(), 8, Palette::line(), 1);
}

void EntryImageCell::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace vellory::app

/*
 * Stacks a thumbnail, a rule and a caption field on a painted card, and reports what the user asks
 * for through the callbacks in actions_. The cell changes no data itself: its owner supplies the
 * callbacks, sets the file and place, and connects the caption. A double click on the thumbnail
 * and the context menu's "Open" lead to the same callback.
 */
#include "overview/entry/EntryImageCell.h"

#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/Palette.h"
#include "widgets/Rule.h"
#include "widgets/ViewModifiers.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vellory::app {

EntryImageCell::EntryImageCell(ThumbnailLoader& thumbnails, Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , thumbnail_(new EntryImageThumbnail(thumbnails, this))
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
    connect(thumbnail_, &EntryImageThumbnail::openRequested, this, [this] {
        if (actions_.open)
            actions_.open();
    });
}

// Only remembered here; makeMenu() reads both values when it decides which moves to enable.
void EntryImageCell::setPlace(std::size_t index, std::size_t count)
{
    index_ = index;
    count_ = count;
}

void EntryImageCell::setFile(const std::optional<std::filesystem::path>& file) { thumbnail_->setFile(file); }

QMenu* EntryImageCell::makeMenu()
{
    auto* menu = new QMenu(this);
    // Without a file there is nothing to open or reveal, so both actions are left out.
    if (thumbnail_->file()) {
        menu->addAction(QStringLiteral("Open"), this, [this] { actions_.open(); });
        menu->addAction(QStringLiteral("Show in File Manager"), this, [this] { actions_.reveal(); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Move Earlier"), this, [this] { actions_.move(-1); })->setEnabled(index_ > 0);
    // For the last of three images index_ is 2, and 2 + 1 < 3 fails, so "Move Later" is greyed out
    // while "Move Earlier" works.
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
    // popup() returns at once, so the menu can't be deleted here. Without this attribute each
    // right click would leave a menu behind until the cell is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace vellory::app

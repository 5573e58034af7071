/*
 * Places the reading text beside a floating find bar and keeps both in step with the store, the
 * settings and the page that scrolls them. Changes end in a refresh, which gathers a new document
 * and leaves it to the text view to decide whether anything has to be built. The find bar moves to
 * the enclosing scroll area when it opens, so its lifetime, position and visibility are followed
 * through guarded pointers and an event filter. Opening has a fixed order: make room, place the
 * bar, then show it.
 */
#include "editor/reading/ReadingView.h"

#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "core/EditorWidth.h"
#include "core/Keys.h"
#include "editor/pictures/PictureCache.h"
#include "editor/reading/CachedReadingPictures.h"
#include "editor/reading/ReadingDocument.h"
#include "editor/reading/ReadingFindBar.h"
#include "editor/reading/ReadingTextView.h"
#include "platform/UserDefaults.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace vellory::app {

ReadingView::ReadingView(AppModel& model, std::string sectionID, QWidget* parent)
    : ReadingView(model, std::move(sectionID), new CachedReadingPictures(PictureCache::shared()), parent)
{
    // The view's own source of pictures goes with it.
    text_->pictures()->setParent(this);
}

// The find bar is built from the text view and its guard from the find bar, so these members have
// to stay declared in that order. The final refresh fills the text before the constructor returns.
ReadingView::ReadingView(AppModel& model, std::string sectionID, ReadingPictures* pictures, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , sectionID_(std::move(sectionID))
    , text_(new ReadingTextView(pictures, this))
    , findBar_(new ReadingFindBar(*text_, this))
    , findBarAlive_(findBar_)
    , escape_(new QShortcut(keyOf(KeyCommand::closeFind), this))
    , pendingRefresh_(*this, [this] { refresh(); })
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(leadingPadding, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text_, 1);
    // Takes up the width left over once the text has reached its maximum, which keeps the text at
    // the leading edge.
    layout->addStretch(0);
    keepToEditorWidth();

    // Wherever the focus is in the window, on the Edit/Read switch too.
    auto* find = new QShortcut(keyOf(KeyCommand::find), this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &ReadingView::openFindBar);
    // Escape in the text closes an open find bar, and is left to the page otherwise.
    escape_->setContext(Qt::WidgetWithChildrenShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (findBarAlive_)
            findBar_->close();
    });
    findBar_->installEventFilter(this);

    // Store changes are only scheduled, while the settings and a switch of project refresh
    // directly.
    storeSubscription_ = model.notices().subscribe([this](const StoreChange& change) {
        if (change.property == StoreChange::Property::projects && change.projectID == model_.projectID())
            pendingRefresh_.schedule();
    });
    defaultsSubscription_ = model.defaults().subscribe([this](const std::string& key) {
        // The font size counts in both tests: the column's width is worked out again from the
        // settings, and the text is set in the new size.
        if (key == EditorSettings::textWidthKey || key == EditorSettings::fontSizeKey)
            keepToEditorWidth();
        if (key == EditorSettings::fontKey || key == EditorSettings::fontSizeKey
            || key == EditorSettings::highlightNamesKey)
            refresh();
    });
    connect(&model, &AppModel::projectIDChanged, this, &ReadingView::refresh);
    refresh();
}

ReadingView::~ReadingView()
{
    // Once opened, the bar may belong to the page and would not be deleted along with this view.
    // The filter is removed first, because a visible bar is hidden as it is deleted, and that
    // event would have this view change its layout while it is going.
    if (findBarAlive_) {
        findBar_->removeEventFilter(this);
        delete findBar_;
    }
}

void ReadingView::refresh()
{
    // This refresh reads the current state, so one still waiting would only gather the same again.
    pendingRefresh_.cancel();
    // Without a project the text view gets a document with no section, which gives an empty text,
    // but still with the current settings.
    const auto project = model_.queries().findProject(model_.projectID());
    text_->setReadingDocument(project ? ReadingDocument::gather(*project, sectionID_, model_.queries(),
                                  ReadingSettings::from(model_.defaults()))
                                      : ReadingDocument {.sectionID = sectionID_,
                                          .settings = ReadingSettings::from(model_.defaults())});
}

void ReadingView::keepToEditorWidth()
{
    const auto& defaults = model_.defaults();
    const double widest = maxWidth(storedEditorWidth(defaults), defaults);
    // The width may be infinite, which cannot be converted to an int; QWIDGETSIZE_MAX is Qt's
    // value for no limit. Fractions are dropped, 760.9 becoming 760.
    text_->setMaximumWidth(std::isfinite(widest) ? static_cast<int>(widest) : QWIDGETSIZE_MAX);
}

void ReadingView::openFindBar()
{
    // The room moves the text, and the bar's place is worked out from the view and the text, so it
    // comes first. Showing comes last, since a change of parent in placeFindBar() hides a widget.
    keepRoomForFindBar(true);
    placeFindBar();
    findBar_->open();
}

void ReadingView::keepRoomForFindBar(bool open)
{
    // A bar 40 high takes a room of 56, its height and the 16 between it and the text.
    const int room = open ? findBar_->sizeHint().height() + findBarSpacing : 0;
    if (layout()->contentsMargins().top() == room)
        return;
    layout()->setContentsMargins(leadingPadding, room, 0, 0);
    updateGeometry();
    // The page lays the text out at its new place at once, so that a match is revealed where it
    // will be seen.
    if (auto* above = parentWidget())
        QCoreApplication::sendPostedEvents(above, QEvent::LayoutRequest);
    // Runs after the parent's layout, so the text is placed within the size this view has just
    // been given.
    layout()->activate();
}

void ReadingView::placeFindBar()
{
    QAbstractScrollArea* page = nullptr;
    for (auto* above = parentWidget(); above && !page; above = above->parentWidget())
        page = qobject_cast<QAbstractScrollArea*>(above);
    QWidget* host = page ? static_cast<QWidget*>(page) : this;
    // The guard is asked as well as the address, as a host may have been deleted since. Only a
    // living one has its filter removed.
    if (findBarHost_ != host || !findBarHostAlive_) {
        if (findBarHostAlive_)
            findBarHost_->removeEventFilter(this);
        findBarHost_ = host;
        findBarHostAlive_ = host;
        host->installEventFilter(this);
        findBar_->setParent(host);
    }
    // The viewport's geometry is in the host's coordinates and leaves out the scroll bars.
    const QRect area = page ? page->viewport()->geometry() : rect();
    const QRect text(text_->mapTo(host, QPoint()), text_->size());
    // At least 320 wide, but never wider than the text or the page: a hint of 280 gives 320, and
    // beside a text 250 wide it gives 250.
    const int width = std::min({std::max(findBar_->sizeHint().width(), 320), text.width(), area.width()});
    const int height = findBar_->sizeHint().height();
    // In its room above the text while that is in view, else at the top of what shows.
    const int room = mapTo(host, QPoint()).y();
    // With the area's top at 0, a room at 40 puts the bar at 40; scrolled to -300 it stays at the
    // inset, 12. The outer limit keeps its lower edge inside a low page.
    const int top = std::min(std::max(area.top() + findBarInset, room), area.bottom() + 1 - height);
    const int right = std::min(text.right(), area.right() - findBarInset);
    // QRect's right edge is inclusive, hence the 1: a right edge of 799 and a width of 320 start
    // the bar at 480.
    findBar_->setGeometry(right + 1 - width, top, width, height);
}

void ReadingView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The page scrolled the text: the bar follows it up to the top.
    if (findBarAlive_ && findBar_->isVisible())
        placeFindBar();
}

void ReadingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (findBarAlive_ && findBar_->isVisible())
        placeFindBar();
}

bool ReadingView::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as objects: either may be on its way out.
    if (watched == static_cast<QObject*>(findBar_)
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        escape_->setEnabled(event->type() == QEvent::Show);
        // The room is given back here, so this happens however the bar came to be hidden.
        if (event->type() == QEvent::Hide)
            keepRoomForFindBar(false);
    }
    // A page can change its size without moving or resizing this view, so its resizes are watched
    // separately.
    if (watched == static_cast<QObject*>(findBarHost_) && event->type() == QEvent::Resize && findBarAlive_
        && findBar_->isVisible())
        placeFindBar();
    // The filter only observes; the events go on to the widgets they were sent to.
    return QWidget::eventFilter(watched, event);
}

} // namespace vellory::app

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
#include "store/LibraryStore.h"

#include <QAbstractScrollArea>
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
    layout->addStretch(0);
    keepToEditorWidth();

    auto* find = new QShortcut(keyOf(KeyCommand::find), this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &ReadingView::openFindBar);
    // Escape in the text closes an open find bar, and is left to the page otherwise.
    escape_->setContext(Qt::WidgetWithChildrenShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (findBarAlive_)
            findBar_->close();
    });
    findBar_->installEventFilter(this);

    storeSubscription_ = model.store().subscribe([this](const StoreChange& change) {
        if (change.property == StoreChange::Property::projects && change.projectID == model_.projectID())
            pendingRefresh_.schedule();
    });
    defaultsSubscription_ = model.defaults().subscribe([this](const std::string& key) {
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
    if (findBarAlive_)
        delete findBar_;
}

void ReadingView::refresh()
{
    pendingRefresh_.cancel();
    const auto project = model_.store().findProject(model_.projectID());
    text_->setReadingDocument(project
            ? ReadingDocument::gather(*project, sectionID_, model_.store(), ReadingSettings::from(model_.defaults()))
            : ReadingDocument {.sectionID = sectionID_, .settings = ReadingSettings::from(model_.defaults())});
}

void ReadingView::keepToEditorWidth()
{
    const auto& defaults = model_.defaults();
    const double widest = maxWidth(storedEditorWidth(defaults), defaults);
    text_->setMaximumWidth(std::isfinite(widest) ? static_cast<int>(widest) : QWIDGETSIZE_MAX);
}

void ReadingView::openFindBar()
{
    placeFindBar();
    findBar_->open();
}

void ReadingView::placeFindBar()
{
    QAbstractScrollArea* page = nullptr;
    for (auto* above = parentWidget(); above && !page; above = above->parentWidget())
        page = qobject_cast<QAbstractScrollArea*>(above);
    QWidget* host = page ? static_cast<QWidget*>(page) : this;
    if (findBarHost_ != host || !findBarHostAlive_) {
        if (findBarHostAlive_)
            findBarHost_->removeEventFilter(this);
        findBarHost_ = host;
        findBarHostAlive_ = host;
        host->installEventFilter(this);
        findBar_->setParent(host);
    }
    const QRect area = page ? page->viewport()->geometry() : rect();
    const QSize size = findBar_->sizeHint().expandedTo(QSize(320, 0)).boundedTo(area.size());
    // At the top right of what shows, but never higher than the text: while the page's header is
    // in view the bar stays below it, clear of its controls.
    const int textTop = page ? mapTo(host, QPoint()).y() : 0;
    const int top = std::min(std::max(area.top() + findBarInset, textTop), area.bottom() + 1 - size.height());
    findBar_->setGeometry(area.right() + 1 - findBarInset - size.width(), top, size.width(), size.height());
}

void ReadingView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The page scrolled the text: the bar follows it up to the top.
    if (findBarAlive_ && findBar_->isVisible())
        placeFindBar();
}

bool ReadingView::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as objects: either may be on its way out.
    if (watched == static_cast<QObject*>(findBar_) && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        escape_->setEnabled(event->type() == QEvent::Show);
    if (watched == static_cast<QObject*>(findBarHost_) && event->type() == QEvent::Resize && findBarAlive_
        && findBar_->isVisible())
        placeFindBar();
    return QWidget::eventFilter(watched, event);
}

} // namespace vellory::app

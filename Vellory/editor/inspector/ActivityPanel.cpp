/*
 * Builds the Activity tab and wires it together: the list with its model and delegate, the "Reads"
 * switch, "Clear" and the text shown in place of an empty list. The saved setting, the check box
 * and the model are kept equal through the box's toggled signal, whichever of box or setting
 * changes first. "Clear" follows the log itself, while the choice between list and empty text
 * follows the visible rows.
 */
#include "editor/inspector/ActivityPanel.h"

#include "core/AppModel.h"
#include "editor/inspector/ActivityDelegate.h"
#include "editor/inspector/ActivityListModel.h"
#include "editor/inspector/InspectorGroup.h"
#include "mcp/tools/ToolRegistry.h"
#include "platform/UserDefaults.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vellory::app {

// The model comes before the delegate, which takes a reference to it. It starts from the saved
// setting, false when none is stored.
ActivityPanel::ActivityPanel(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , rows_(new ActivityListModel(model, model.defaults().boolean(showReadsKey).value_or(false), this))
    , delegate_(new ActivityDelegate(*rows_, this))
    , group_(new InspectorGroup(QStringLiteral("Activity")))
    , reads_(new QCheckBox(QStringLiteral("Reads")))
    , clear_(new QPushButton(QStringLiteral("Clear")))
    , empty_(plainLabel(QStringLiteral(
          "Tool calls from MCP clients show up here, so you can see what a model read and changed.")))
    , list_(new QListView)
{
    auto* trailing = new QWidget;
    auto* accessory = new QHBoxLayout(trailing);
    accessory->setContentsMargins(0, 0, 0, 0);
    accessory->setSpacing(12);
    reads_->setFont(sansFont(12));
    reads_->setToolTip(QStringLiteral("Also list what models only looked at"));
    // Set before toggled is connected, so opening the tab does not write the setting back.
    reads_->setChecked(rows_->showReads());
    accessory->addWidget(reads_);
    QFont clearFont = sansFont(12, QFont::Medium);
    clearFont.setUnderline(true);
    clear_->setFont(clearFont);
    clear_->setFlat(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                              .arg(Palette::muted().name()));
    accessory->addWidget(clear_);
    group_->setTrailing(trailing);

    empty_->setFont(sansFont(13));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Palette::setTextColor(*empty_, Palette::muted());
    group_->content()->addWidget(empty_);

    list_->setModel(rows_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row heights depend on the width through wrapping, so the rows are laid out again on a
    // resize.
    list_->setResizeMode(QListView::Adjust);
    // The delegate picks the label's colour by whether the pointer is over the row, so the view
    // has to follow the pointer with no button pressed.
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    list_->viewport()->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list_->setContentsMargins(0, 4, 0, 0);
    group_->content()->addWidget(list_, 1);
    group_->content()->addStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(group_, 1);

    connect(reads_, &QCheckBox::toggled, this, [this](bool on) {
        model_.preferences().set(showReadsKey, JSONValue(on));
        rows_->setShowReads(on);
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        model_.registry().activity().clear();
        // The model would otherwise drop its rows only on the next turn of the event loop; this
        // empties the list within the click.
        rows_->flush();
    });
    connect(list_, &QListView::clicked, this, &ActivityPanel::reveal);
    // The view listens to its delegate, not to the model, for changed heights, so the model's
    // signal is passed on through it.
    connect(rows_, &ActivityListModel::rowResized, this, [this](const QModelIndex& index) {
        Q_EMIT delegate_->sizeHintChanged(index);
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows_, signal, this, &ActivityPanel::rowsChanged);
    connect(rows_, &QAbstractItemModel::modelReset, this, &ActivityPanel::rowsChanged);
    logSubscription_ = model_.registry().activity().subscribe([this] { logChanged(); });
    // Picks up a change of the setting made elsewhere. A change made by the box itself ends here:
    // setChecked() with the state it already has emits no toggled, so nothing is written again.
    defaultsSubscription_ = model_.defaults().subscribe([this](const std::string& key) {
        if (key == showReadsKey)
            reads_->setChecked(model_.defaults().boolean(showReadsKey).value_or(false));
    });
    // The subscriptions and signals only report later changes, so the first state is set by hand.
    logChanged();
    rowsChanged();
}

void ActivityPanel::logChanged()
{
    // Cleared at once; hidden entries count, since "Clear" empties them too.
    clear_->setVisible(!model_.registry().activity().entries().empty());
}

// Goes by the rows shown, not by the log: with "Reads" off and only successful reads logged, the
// empty text shows while "Clear" stays visible.
void ActivityPanel::rowsChanged()
{
    const bool empty = rows_->rowCount() == 0;
    empty_->setVisible(empty);
    list_->setVisible(!empty);
}

void ActivityPanel::reveal(const QModelIndex& index)
{
    // A row whose object is gone or belongs to another project has no target, and a click on it
    // does nothing.
    const auto target = index.data(ActivityListModel::revealTargetRole);
    if (target.isValid())
        model_.reveal(target.toString().toStdString());
}

} // namespace vellory::app

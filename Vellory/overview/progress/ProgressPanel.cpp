/*
 * Keeps the progress box in step with a project: a report is built from the store's today,
 * compared with the one shown, then handed to the tiles, the share bar, the chart and the summary.
 * setProject stores the report before anything is drawn, because showTiles reads the stored copy.
 * The tiles row remembers the figures it shows beside its widgets and compares them with the new
 * ones to choose between changing values and rebuilding.
 */
#include "overview/progress/ProgressPanel.h"

#include "overview/progress/ProgressChart.h"
#include "overview/progress/ProgressSummary.h"
#include "store/LibraryQueries.h"
#include "widgets/Fonts.h"
#include "widgets/LabeledBox.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Tile.h"
#include "widgets/VRule.h"
#include "widgets/ViewModifiers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

// The tiles' card: Palette.paper, corner radius 8, its hairline drawn over the tiles and its
// corners clipping their fills.
class TilesCard : public QWidget {
public:
    TilesCard()
    {
        setFixedHeight(64);
        // Qt reports this child to childEvent before the assignment is done, so border_ is still
        // null during that call and childEvent has to test it.
        border_ = new Border(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawCard(painter, rect(), Palette::paper(), radius);
    }
    void resizeEvent(QResizeEvent*) override
    {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), radius, radius);
        // The mask clips the child tiles too, which a rounded background alone would not. The
        // border is in no layout, so each resize has to give it its geometry.
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
        border_->setGeometry(rect());
        border_->raise();
    }
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        // A new child is stacked above its siblings, so a tile or rule added later would otherwise
        // cover the hairline.
        if (event->added() && border_)
            border_->raise();
    }

private:
    static constexpr qreal radius = 8;

    class Border : public QWidget {
    public:
        explicit Border(QWidget* parent)
            : QWidget(parent)
        {
            // The border covers the whole card and would otherwise take the mouse events meant for
            // the tiles.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            drawInsideBorder(painter, rect(), radius, Palette::line(), 1);
        }
    };

    Border* border_ = nullptr;
};

} // namespace

// The store is kept by reference and must outlive the panel. The child widgets start without a
// parent and get one as the layouts take them in.
ProgressPanel::ProgressPanel(const LibraryQueries& store, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , tiles_(new TilesCard)
    , tilesLayout_(new QHBoxLayout(tiles_))
    , share_(new ShareBar)
    , chart_(new ProgressChart)
    , summary_(plainLabel())
{
    tilesLayout_->setContentsMargins(0, 0, 0, 0);
    tilesLayout_->setSpacing(0);
    summary_->setFont(sansFont(12));
    summary_->setWordWrap(true);
    Palette::setTextColor(*summary_, Palette::ink());

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);
    columnLayout->addWidget(tiles_);
    columnLayout->addWidget(share_);
    columnLayout->addWidget(chart_);
    columnLayout->addWidget(summary_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LabeledBox(QStringLiteral("Progress"), Palette::panel(), column));
}

// The kind is compared as well because it alone can change the summary's wording, as from "book"
// to "issue". While it is absent, the first project gets through even if its report equals an
// empty one.
void ProgressPanel::setProject(const Project& project)
{
    auto report = ProgressReport::build(project, store_.today(), 14);
    // Most notices (a synopsis typed, a status set) leave the figures as they were.
    if (kind_ == project.kind && report == report_)
        return;
    report_ = std::move(report);
    kind_ = project.kind;
    showTiles();
    const auto percent = targetPercent(report_);
    share_->setVisible(percent.has_value());
    if (percent)
        share_->setShare(report_.fraction().value_or(0), *percent);
    chart_->setReport(report_);
    summary_->setText(progressSummary(report_, project.kind));
}

void ProgressPanel::showTiles()
{
    auto tiles = progressTiles(report_);
    const bool sameKinds = tiles.size() == shownTiles_.size()
        && std::equal(tiles.begin(), tiles.end(), shownTiles_.begin(), [](const auto& tile, const auto& shown) {
               // Only the value can change in place, so a new unit or fill means a rebuild: going
               // from 1 word to 2 turns "Word" into "Words", and meeting the day's figure swaps
               // the teal tint for green.
               return tile.unit == shown.unit && tile.fill == shown.fill;
           });
    if (sameKinds) {
        // Only figures changed: the tiles take their new values in place.
        for (std::size_t index = 0; index < tiles.size(); ++index)
            if (tiles[index].value != shownTiles_[index].value)
                tileWidgets_[index]->setValue(tiles[index].value);
        shownTiles_ = std::move(tiles);
        return;
    }
    // takeAt hands the item to the caller, and deleting an item does not delete its widget, so
    // both go here. The pointers in tileWidgets_ dangle until the clear below.
    while (auto* item = tilesLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    tileWidgets_.clear();
    bool first = true;
    for (const auto& tile : tiles) {
        if (!first)
            tilesLayout_->addWidget(new VRule);
        first = false;
        auto* shown = new Tile(tile.value, tile.unit, tile.fill.value_or(Qt::transparent), Palette::ink(), 22);
        shown->setAccessibleName(tile.value + QLatin1Char(' ') + tile.unit);
        // Stretch 1 shares the width among the tiles, not the rules. The rules are left out of
        // tileWidgets_, so its indexes match those of shownTiles_.
        tilesLayout_->addWidget(shown, 1);
        tileWidgets_.push_back(shown);
    }
    shownTiles_ = std::move(tiles);
}

} // namespace vellory::app

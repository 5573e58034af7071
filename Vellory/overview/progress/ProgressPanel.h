#pragma once

#include "model/records/Project.h"
#include "model/time/ProgressReport.h"
#include "overview/progress/ProgressSummary.h"
#include "overview/progress/ShareBar.h"

#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace vellory {
class LibraryQueries;
}

namespace vellory::app {

class ProgressChart;
class Tile;

// The overview's box about writing progress over the last 14 days: the tiles, the share of the
// target, the chart and what each day needs. It only reads; today is the store's.
class ProgressPanel : public QWidget {
    Q_OBJECT

public:
    explicit ProgressPanel(const LibraryQueries& store, QWidget* parent = nullptr);

    // From the store's notices: the figures worked out again from the project, the widgets
    // touched only where they changed.
    void setProject(const Project& project);

    const ProgressReport& report() const { return report_; }
    QWidget* tilesRow() const { return tiles_; }
    ShareBar* shareBar() const { return share_; }
    ProgressChart* chart() const { return chart_; }
    QLabel* summaryLabel() const { return summary_; }

private:
    void showTiles();

    const LibraryQueries& store_;
    ProgressReport report_;
    // Absent until the first project is shown.
    std::optional<ProjectKind> kind_;
    std::vector<ProgressTile> shownTiles_;
    std::vector<Tile*> tileWidgets_;
    QWidget* tiles_;
    QHBoxLayout* tilesLayout_;
    ShareBar* share_;
    ProgressChart* chart_;
    QLabel* summary_;
};

} // namespace vellory::app

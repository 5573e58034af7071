#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/time/ProgressReport.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vellory::app {

// What the progress box says about a report, apart from its drawing.

// A few plain sentences: what each day needs to meet the deadline and when the work is done at
// this week's pace; the prompt to set a target or a deadline when there is neither. Empty when
// there is a target, no deadline and nothing has moved.
QString progressSummary(const ProgressReport& report, ProjectKind kind);

// The word for the work in the sentences: "book", "issue", "collection" or "project".
QString kindWord(ProjectKind kind);

// The whole percent of the target written, rounded down and at most 100, counted in whole
// numbers (a share in floating point rounds 29 of 100 down to 28); none without a target of 1 or
// more.
std::optional<std::int64_t> targetPercent(const ProgressReport& report);

// One figure of the tiles row: the value, its unit and the tile's fill (none: clear).
struct ProgressTile {
    QString value;
    QString unit;
    std::optional<QColor> fill;

    friend bool operator==(const ProgressTile&, const ProgressTile&) = default;
};

// Words, today, to go (with a target), days left (with a deadline), a day needed (when needed).
std::vector<ProgressTile> progressTiles(const ProgressReport& report);

} // namespace vellory::app

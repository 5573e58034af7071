#pragma once

#include "widgets/CapsLabel.h"

namespace vellory::app {

// "STALE" in near-black on a yellow capsule: the suggestion was written against text that has
// changed since.
class StaleBadge : public CapsLabel {
    Q_OBJECT

public:
    explicit StaleBadge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app

#pragma once

#include "widgets/GrowingTextEdit.h"

namespace vellory::app {

// The multi-line field inside a labelled box (synopsis, style guide, summary, notes): borderless,
// sansFont 13 with 3 pixels between lines, the placeholder while empty, at least four lines tall
// and growing with its text without a scroll bar.
class BoxEditor : public GrowingTextEdit {
    Q_OBJECT

public:
    explicit BoxEditor(const QString& placeholder, QWidget* parent = nullptr);
};

} // namespace vellory::app

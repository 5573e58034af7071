#pragma once

#include "book/ExportSheetState.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace vellory::app {

class MarginFields;
class Toggle;
class TrimPicker;

// The "Page" section of the export sheet, for paged formats: the trim and margins of the page the
// export lays out on, a reminder of the book's facing pages and bleed for a PDF, and the page
// numbers, running header and page-break toggles.
class ExportPageSection : public QWidget {
    Q_OBJECT

public:
    explicit ExportPageSection(QWidget* parent = nullptr);

    // Sets every control from the state without a signal.
    void display(const ExportSheetState& state);

    TrimPicker* trimPicker() const { return trim_; }
    MarginFields* marginFields() const { return margins_; }
    QLabel* bookNoteLabel() const { return bookNote_; }
    Toggle* pageNumbersToggle() const { return pageNumbers_; }
    Toggle* runningHeaderToggle() const { return runningHeader_; }
    Toggle* pageBreaksToggle() const { return pageBreaks_; }

Q_SIGNALS:
    void edited(const std::function<void(ExportSheetState&)>& edit);

private:
    TrimPicker* trim_;
    MarginFields* margins_;
    QLabel* bookNote_;
    Toggle* pageNumbers_ = nullptr;
    Toggle* runningHeader_ = nullptr;
    Toggle* pageBreaks_ = nullptr;
};

} // namespace vellory::app

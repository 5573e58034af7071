#pragma once

#include "model/records/ClosedRange.h"

#include <QLineEdit>

namespace vellory::app {

// A narrow field for one length in millimetres, kept inside a closed range. It shows the value in
// the author's locale with at most two fraction digits, and writes (valueWritten) only when the
// author edited the text and then pressed Return or left the field: a number at or below the
// lower bound writes the lower bound, one above the upper bound the upper bound; text that is not
// a finite number writes nothing and the value shows again. Showing never clamps: a value from
// elsewhere outside the range shows as it is.
class MillimetreField : public QLineEdit {
    Q_OBJECT

public:
    explicit MillimetreField(ClosedRange<double> range, QWidget* parent = nullptr);

    double value() const { return value_; }
    ClosedRange<double> range() const { return range_; }
    // The value from the binding. While the author is editing, the same value leaves the text
    // alone; a different one (an undo, an MCP client) replaces it, the caret kept.
    void setValue(double millimetres);

    // What a commit of the text writes: the number clamped to the range, or none.
    static std::optional<double> readClamped(const QString& text, ClosedRange<double> range);

Q_SIGNALS:
    void valueWritten(double millimetres);

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit();
    void show(double millimetres);

    ClosedRange<double> range_;
    double value_ = 0;
    bool edited_ = false;
};

} // namespace vellory::app

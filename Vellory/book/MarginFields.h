#pragma once

#include "model/records/PageSetup.h"

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QToolButton;

namespace vellory::app {

class MillimetreField;

// The four margins (5 to 60 mm): linked, one field for all four and "mm all round"; or four
// labelled fields, "Inside" and "Outside" for facing pages, "Left" and "Right" without (the same
// two stored margins). A button at the trailing end switches: unlinking writes nothing, linking
// sets all four to the top margin in one write. Until the button is first pressed the margins
// count as linked when all four are equal; after that the author's choice holds for the life of
// the view. Every write is one marginsWritten with all four margins.
class MarginFields : public QWidget {
    Q_OBJECT

public:
    explicit MarginFields(QWidget* parent = nullptr);

    // From the binding.
    void setMargins(const Margins& margins, bool facing);
    const Margins& margins() const { return margins_; }
    bool isLinked() const;

    MillimetreField* linkedField() const { return linkedField_; }
    // Top, bottom, inside (left), outside (right).
    MillimetreField* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    QLabel* fieldLabel(int index) const { return labels_[static_cast<std::size_t>(index)]; }
    QToolButton* linkButton() const { return linkButton_; }

Q_SIGNALS:
    void marginsWritten(const Margins& margins);

private:
    void write(const Margins& margins);
    void toggleLinked();
    void show();

    Margins margins_;
    bool facing_ = false;
    std::optional<bool> linked_;
    MillimetreField* linkedField_;
    QLabel* allRound_;
    std::array<QWidget*, 4> groups_ {};
    std::array<QLabel*, 4> labels_ {};
    std::array<MillimetreField*, 4> fields_ {};
    QToolButton* linkButton_;
};

} // namespace vellory::app

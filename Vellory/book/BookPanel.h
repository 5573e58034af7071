#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/records/PageSetup.h"
#include "model/records/Project.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace vellory::app {

class AppModel;
class KeyedRows;
class MarginFields;
class MillimetreField;
class TrimPicker;

// The overview's box for the book's page: trim, facing pages, margins, bleed, paper and chapters
// opening on the right, and the default picture layout of the section kinds for which one
// matters. It shows the project's effective page setup (the project's own, else one from its
// saved export options) and writes one field at a time, the whole page setup through the store
// ("Change Page Setup"); a kind's layout through the store's default layout ("Change Default
// Layout"). A failure ends in the model's action error.
class BookPanel : public QWidget {
    Q_OBJECT

public:
    BookPanel(AppModel& model, const Project& project, QWidget* parent = nullptr);
    ~BookPanel() override;

    // From the store's notices: the page setup is read once and every control takes its value.
    void setProject(const Project& project);

    // The section kinds that get a layout row: pages and spreads the project has, and every kind
    // with a picture layout of its own in the page setup, in the kinds' order.
    static std::vector<SectionKind> layoutKinds(const Project& project, const PageSetup& page);
    // "A5 · facing · bleed".
    static QString summary(const PageSetup& page);

    QLabel* summaryLabel() const { return summary_; }
    TrimPicker* trimPicker() const { return trim_; }
    QCheckBox* facingBox() const { return facing_; }
    MarginFields* marginFields() const { return margins_; }
    MillimetreField* bleedField() const { return bleed_; }
    QLabel* bleedNote() const { return bleedNote_; }
    MillimetreField* paperField() const { return paper_; }
    QCheckBox* chaptersBox() const { return chapters_; }
    QWidget* layoutsRow() const { return layoutsRow_; }
    // The menu of a kind's row; none when the kind has no row.
    QComboBox* layoutMenu(SectionKind kind) const;
    QLabel* layoutsNote() const { return layoutsNote_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PageSetup effectivePage() const;
    void writePage(const std::function<void(PageSetup&)>& change);
    void chooseLayout(SectionKind kind, LayoutKind layoutKind);
    void showLayouts();

    AppModel& model_;
    Project project_;
    PageSetup page_;
    std::vector<SectionKind> kinds_;
    QLabel* summary_;
    TrimPicker* trim_;
    QCheckBox* facing_;
    MarginFields* margins_;
    MillimetreField* bleed_;
    QLabel* bleedNote_;
    MillimetreField* paper_;
    QCheckBox* chapters_;
    QWidget* layoutsRule_;
    QWidget* layoutsRow_;
    QVBoxLayout* layoutRows_;
    std::unique_ptr<KeyedRows> layoutRowsByKind_;
    QLabel* layoutsNote_;
};

} // namespace vellory::app

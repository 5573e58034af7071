#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace vellory::app {

// A row of tabs on a rounded track, one selected: the choice between a few items, such as the
// panes of a box. Items are told apart by their index in the titles given. With `stretch` the tabs
// share the row equally; without, each is as wide as its title.
class SegmentedTabs : public QWidget {
    Q_OBJECT

public:
    SegmentedTabs(const QStringList& titles, bool stretch, QWidget* parent = nullptr);

    int selection() const { return selection_; }
    // Does nothing for an index outside the items; announces only a change.
    void setSelection(int index);

    QAbstractButton* tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(tabs_.size()); }

Q_SIGNALS:
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> tabs_;
    int selection_ = 0;
};

} // namespace vellory::app

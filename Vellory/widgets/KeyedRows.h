#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QBoxLayout;

namespace vellory::app {

// The rows of a list shown in place: each row's widget is kept by the id of what it shows, so a
// change of the list (an undo, an MCP client) adds, removes and reorders rows and leaves the
// others, their focus and carets, alone. The rows fill the layout from `first` on, in the list's
// order. A row asked to take the focus before it exists (a new attribute's key field) gets it once
// it is there.
class KeyedRows {
public:
    explicit KeyedRows(QBoxLayout& layout, int first = 0);
    KeyedRows(const KeyedRows&) = delete;
    KeyedRows& operator=(const KeyedRows&) = delete;

    using Make = std::function<QWidget*(const std::string& id)>;
    using Update = std::function<void(QWidget& row, const std::string& id, std::size_t index)>;

    // The rows become those of the ids, in that order: `make` builds a row for a new id, rows of
    // ids that have gone are deleted, and `update` (when given) runs on every row, new or kept.
    void apply(const std::vector<std::string>& ids, const Make& make, const Update& update = {});

    QWidget* row(const std::string& id) const;
    std::size_t size() const { return order_.size(); }

    // "<id>.<part>": the child named `part` (its objectName) of the row of `id`, or the row itself
    // for "<id>", takes the focus at the next apply that finds it.
    void setPendingFocus(std::string target);
    const std::optional<std::string>& pendingFocus() const { return pendingFocus_; }

private:
    void applyPendingFocus();

    QBoxLayout& layout_;
    int first_;
    std::map<std::string, QPointer<QWidget>> rows_;
    std::vector<std::string> order_;
    std::optional<std::string> pendingFocus_;
};

} // namespace vellory::app

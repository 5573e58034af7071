#pragma once

#include "widgets/WrappedText.h"

#include <QStyledItemDelegate>

#include <memory>
#include <string>
#include <unordered_map>

namespace vellory::app {

class ActivityListModel;

// Draws a tool call of the activity list: its icon in a 16-pixel column, the sentence (as many
// lines as it needs) and below it the error (at most 3 lines) or the other project ("In …", one
// line), 12 pixels apart from the next call. Ink under the pointer when a click would show
// something, the secondary colour otherwise. Heights are kept per row and width.
class ActivityDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int iconColumn = 16;
    static constexpr int iconSize = 12;
    static constexpr int gap = 8;
    static constexpr int rowSpacing = 12;

    ActivityDelegate(ActivityListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colour of a row's label: ink only while hovered and revealing something.
    static QColor labelColor(bool hovering, bool hasTarget);

private:
    struct RowTexts {
        WrappedText sentence;
        WrappedText detail;
    };

    int textWidth(const QStyleOptionViewItem& option) const;
    // The row's texts laid out, kept by the call's id while they read the same.
    const RowTexts& texts(const QModelIndex& index) const;

    ActivityListModel& model_;
    mutable std::unordered_map<std::string, std::unique_ptr<RowTexts>> texts_;
};

} // namespace vellory::app

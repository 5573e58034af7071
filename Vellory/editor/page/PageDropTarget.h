#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace vellory::app {

class BlockColumn;
class SectionPage;

// Where on a section's page a dragged block would land, and the line that shows it. Each row takes
// a block dropped on it (to just before its own) and the half of the gaps above and below it; the
// end zone takes the lower half of the gap above it and moves the block to the end of the section.
// The line is drawn over the rows, so this is a layer of its own above them, as large as the view
// and blind to the mouse; the page hands it its drag events.
class PageDropTarget : public QWidget {
    Q_OBJECT

public:
    // The drop line runs in the middle of the gap above its row.
    static constexpr int lineRise = 9;
    static constexpr int lineHeight = 2;

    PageDropTarget(SectionPage& page, const BlockColumn& column);

    // The block before which a dragged block would land, while a drag is over the page.
    const std::optional<std::string>& target() const { return target_; }
    // Whether a dragged block is over the end zone.
    bool endTargeted() const { return endTargeted_; }

    void dragEnter(QDragEnterEvent* event);
    void dragMove(QDragMoveEvent* event);
    void dragLeave();
    void drop(QDropEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> targetAt(const QPoint& position) const;
    bool overEndZone(const QPoint& position) const;
    void setTarget(std::optional<std::string> blockID);
    void setEndTargeted(bool targeted);

    SectionPage& page_;
    const BlockColumn& column_;
    std::optional<std::string> target_;
    bool endTargeted_ = false;
};

} // namespace vellory::app

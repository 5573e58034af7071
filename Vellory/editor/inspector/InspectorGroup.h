#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace vellory::app {

class CapsLabel;

// A titled block of an inspector panel: a caption in capitals with an optional control at its
// right, then the content, its parts 8 pixels apart.
class InspectorGroup : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;

    explicit InspectorGroup(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    CapsLabel* titleLabel() const { return title_; }
    // Placed at the right of the title; the group takes it over.
    void setTrailing(QWidget* trailing);
    // The content's widgets go here, each a direct child of the group's stack.
    QVBoxLayout* content() const { return layout_; }

private:
    CapsLabel* title_;
    QHBoxLayout* header_;
    QVBoxLayout* layout_;
};

} // namespace vellory::app

#pragma once

#include <QWidget>

class QAbstractButton;

namespace vellory::app {

class BlockEditorController;

// The row under a section's blocks: "Add paragraph", and "Add illustration" while the project
// allows pictures. The page makes its whole rectangle a drop target for blocks.
class EndZone : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 28;
    static constexpr int spacing = 18;
    static constexpr const char* illustrationTip
        = "An illustration block: a brief saying what the picture shows, to generate it from or drop a "
          "picture on. Ctrl+Shift+I adds one at the caret.";

    explicit EndZone(BlockEditorController& controller, QWidget* parent = nullptr);

    QAbstractButton* addParagraphButton() const { return paragraph_; }
    QAbstractButton* addIllustrationButton() const { return illustration_; }
    // The illustration button follows the project's art direction.
    void refresh();

private:
    BlockEditorController& controller_;
    QAbstractButton* paragraph_;
    QAbstractButton* illustration_;
};

} // namespace vellory::app

#pragma once

#include "model/records/Block.h"
#include "widgets/PopUpButton.h"

#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace vellory::app {

class AppModel;

// The illustration's shape menu, "Shape · <shape>": the block's own picture shape, or the shape of
// its project's art direction when it has none. Its items are "As the Project (<shape>)", which
// takes the block's own shape away, then "Landscape", "Portrait" and "Square"; the one in effect is
// checked. A choice is stored as "Change Picture Shape"; choosing the checked item stores nothing.
class PictureShapeMenu : public PopUpButton {
    Q_OBJECT

public:
    PictureShapeMenu(AppModel& model, QWidget* parent = nullptr);

    void setBlock(const Block& block);

    QMenu* shapeMenu() const { return menu_; }
    // The items by their text, for the tests and the screenshots.
    QAction* action(const QString& text) const;

private:
    void addItems();
    void rebuild();
    PictureShape projectShape() const;
    void choose(std::optional<PictureShape> shape);

    AppModel& model_;
    Block block_;
    QMenu* menu_;
    struct Item {
        QAction* action;
        std::optional<PictureShape> shape;
    };
    std::vector<Item> items_;
};

} // namespace vellory::app

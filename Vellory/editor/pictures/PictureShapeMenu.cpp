/*
 * Shows and changes the picture shape of one block. The items are created once, and rebuild() then
 * rewrites the button's text, the tooltip and the marks from the held block and its project's
 * current shape. A choice goes to the store through the model and leaves the held block as it is;
 * setBlock() brings in the changed one.
 */
#include "editor/pictures/PictureShapeMenu.h"

#include "core/AppModel.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QActionGroup>
#include <QMenu>

#include <array>
#include <utility>

namespace vellory::app {

namespace {

constexpr std::array<std::pair<PictureShape, const char*>, 3> shapeNames {{
    {PictureShape::landscape, "Landscape"},
    {PictureShape::portrait, "Portrait"},
    {PictureShape::square, "Square"},
}};

QString nameOf(PictureShape shape)
{
    for (const auto& [each, name] : shapeNames) {
        if (each == shape)
            return QString::fromLatin1(name);
    }
    return {};
}

} // namespace

PictureShapeMenu::PictureShapeMenu(AppModel& model, QWidget* parent)
    : PopUpButton(parent)
    , model_(model)
    , menu_(new QMenu(this))
{
    setFont(sansFont(11, QFont::Medium));
    Palette::setTextColor(*this, Palette::muted());
    auto colors = palette();
    colors.setColor(QPalette::ButtonText, Palette::muted());
    setPalette(colors);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMenu(menu_);
    // Read when it opens: the project's shape may have changed since the block last did.
    addItems();
    connect(menu_, &QMenu::aboutToShow, this, &PictureShapeMenu::rebuild);
    // The first item is added without text, so the items must exist before this call names and
    // marks them.
    rebuild();
}

void PictureShapeMenu::setBlock(const Block& block)
{
    block_ = block;
    rebuild();
}

PictureShape PictureShapeMenu::projectShape() const
{
    auto& store = model_.store();
    // With no block set, or no project found for it, the shape falls back to landscape, so the
    // button has a name to show from the start.
    const auto owner = block_.id.empty() ? std::nullopt : store.findOwningProjectID(block_.id);
    const auto project = owner ? store.findProject(*owner) : std::nullopt;
    return project ? project->artDirection.shape : PictureShape::landscape;
}

void PictureShapeMenu::addItems()
{
    auto* group = new QActionGroup(menu_);
    group->setExclusive(true);
    // No shape stands for following the project; its text depends on the project and is left to
    // rebuild().
    const auto add = [&](std::optional<PictureShape> shape) {
        auto* item = menu_->addAction(shape ? nameOf(*shape) : QString());
        item->setCheckable(true);
        item->setActionGroup(group);
        // The store's notice rebinds this menu before the click's handling ends: the items stay, and
        // only their text and marks change.
        connect(item, &QAction::triggered, this, [this, shape] { choose(shape); });
        items_.push_back({item, shape});
    };
    add(std::nullopt);
    menu_->addSeparator();
    for (const auto& [shape, name] : shapeNames)
        add(shape);
}

void PictureShapeMenu::rebuild()
{
    const PictureShape fallback = projectShape();
    setText(QStringLiteral("Shape · ") + nameOf(block_.shape.value_or(fallback)));
    setToolTip(block_.shape
            ? QStringLiteral("This picture has its own shape. The rest follow the project’s art direction.")
            : QStringLiteral("Drawn in the project’s shape, set in its art direction. Choose a shape for "
                             "this picture alone."));
    // In a portrait project, a block without a shape reads "Shape · Portrait" and has "As the
    // Project (Portrait)" checked, not "Portrait": the marks compare the block's own shape, where
    // none equals none, and not the shape in effect.
    for (const auto& [item, shape] : items_) {
        if (!shape)
            item->setText(QStringLiteral("As the Project (") + nameOf(fallback) + QStringLiteral(")"));
        // Setting the mark from code emits toggled but not triggered, so a rebuild never stores a
        // choice.
        item->setChecked(block_.shape == shape);
    }
}

void PictureShapeMenu::choose(std::optional<PictureShape> shape)
{
    // Until setBlock() has given a block with an id there is nothing to store the shape on.
    if (block_.id.empty())
        return;
    model_.perform([&] { model_.store().pictures().setShape(block_.id, shape); });
}

QAction* PictureShapeMenu::action(const QString& text) const
{
    // Matches the text as it stands now, so the first item is found only under the project's shape
    // at the last rebuild.
    for (auto* item : menu_->actions()) {
        if (item->text() == text)
            return item;
    }
    return nullptr;
}

} // namespace vellory::app

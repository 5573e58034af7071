/*
 * Fills a combo box from the service's catalog, with each model's ID as item data, and sends the
 * ID of a chosen item back to the service. It does not listen to the service, so its owner calls
 * sync after a change there.
 */
#include "assistant/ModelPicker.h"

#include "assistant/AssistantService.h"
#include "widgets/QtText.h"

namespace vellory::app {

ModelPicker::ModelPicker(AssistantService& service, MultiplierStyle style, QWidget* parent)
    : QComboBox(parent)
    , service_(service)
    , style_(style)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes from the user's choice, not from setCurrentIndex; the flag also keeps out
    // anything that arrives while sync rebuilds the list.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (syncing_ || index < 0)
            return;
        service_.setModelID(itemData(index).toString().toStdString());
    });
    sync();
}

void ModelPicker::sync()
{
    syncing_ = true;
    clear();
    const auto* current = service_.currentModel();
    int selected = -1;
    for (const auto& model : service_.catalog().models) {
        if (current && model.id == current->id && selected < 0)
            selected = count();
        addItem(modelOptionTitle(model, style_), qtText(model.id));
    }
    // Needed even when nothing matched: Qt selects the first item added to an empty box, and -1
    // takes that selection away.
    setCurrentIndex(selected);
    syncing_ = false;
}

} // namespace vellory::app

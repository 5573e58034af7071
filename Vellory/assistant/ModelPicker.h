#pragma once

#include "assistant/AssistantTexts.h"
#include "platform/Subscription.h"

#include <QComboBox>

namespace vellory {
class AssistantService;
}

namespace vellory::app {

// The assistant's text model: one option per catalog model, in catalog order, showing the
// service's current model (nothing selected without one); choosing an option makes it the
// service's model, which every other picker then shows.
class ModelPicker : public QComboBox {
    Q_OBJECT

public:
    ModelPicker(AssistantService& service, MultiplierStyle style, QWidget* parent = nullptr);

    // The options and the selection from the service.
    void sync();

private:
    AssistantService& service_;
    MultiplierStyle style_;
    bool syncing_ = false;
};

} // namespace vellory::app

/*
 * Gives a shot its own model on the application's queue and defaults, so it can be signed in
 * without touching the application's model.
 */
#include "tools/vellory-shot/ModelShot.h"

#include "assistant/AssistantService.h"
#include "assistant/MemorySecretStore.h"
#include "core/AppModel.h"
#include "store/LibraryStore.h"
#include "window/VelloryApp.h"

#include <cstdlib>

namespace vellory::shot {

// QWidget's own destructor deletes children too, but it runs after the model member is gone, so
// they are deleted here while the model still exists.
ModelShot::~ModelShot()
{
    // The views go before the model they show.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}

std::unique_ptr<ModelShot> withOwnModel(app::VelloryApp& app, bool signedIn)
{
    ::setenv("VELLORY_SERVICE_URL", "http://127.0.0.1:9/api", 1);
    auto secrets = std::make_shared<MemorySecretStore>();
    if (signedIn)
        secrets->write("shot-key", AssistantService::accountKeyName);
    auto shot = std::make_unique<ModelShot>();
    shot->model = std::make_unique<app::AppModel>(app.model().queue(), app.defaults(), secrets);
    shot->model->setProjectID(shot->model->store().projects().front().id);
    return shot;
}

} // namespace vellory::shot

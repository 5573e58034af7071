#pragma once

#include <QWidget>

#include <memory>

namespace vellory::app {
class AppModel;
class VelloryApp;
} // namespace vellory::app

namespace vellory::shot {

// A shot's widget that may hold a model of its own, which outlives the views made on it.
class ModelShot : public QWidget {
public:
    ~ModelShot() override;

    std::unique_ptr<app::AppModel> model;
};

// A widget with a model of its own on the application's library, its first project open, whose
// assistant talks to a service that is not there (nothing is fetched); signed in (its key in
// memory) when asked. The caller loads the catalog and the account it shows.
std::unique_ptr<ModelShot> withOwnModel(app::VelloryApp& app, bool signedIn);

} // namespace vellory::shot

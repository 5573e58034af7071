#include "tools/vellory-shot/ShotViews.h"

#include "shell/MainWindow.h"
#include "shell/VelloryApp.h"

namespace vellory::shot {

const std::vector<ShotView>& shotViews()
{
    static const std::vector<ShotView> views {
        {"gallery", {1280, 1000},
            [](app::VelloryApp&) {
                auto gallery = makeGallery();
                auto* widget = gallery.get();
                return Shot {widget, std::move(gallery)};
            }},
        {"main-window", {1200, 760}, [](app::VelloryApp& app) { return Shot {&app.mainWindow()}; }},
    };
    return views;
}

} // namespace vellory::shot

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
        {"editor-rows", {900, 700}, editorRows},
        {"editor-rows-20", {900, 700}, editorRowsAtSize20},
        {"editor-kinds", {900, 1000}, editorKinds},
        {"editor-skeleton", {900, 700}, editorSkeleton},
    };
    return views;
}

} // namespace vellory::shot

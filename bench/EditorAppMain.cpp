// The entry point of the editor's benchmarks: the application object on the offscreen platform
// (unless the caller chose another), at 96 dpi, with the application's own fonts, so rows measure
// as they do in the window.
#include "core/VelloryApplication.h"
#include "widgets/Fonts.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 1);
    vellory::app::VelloryApplication application(argc, argv);
    vellory::app::registerAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

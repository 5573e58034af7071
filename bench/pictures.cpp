#include "model/ImageSupport.h"
#include "support/PictureFixtures.h"

#include <benchmark/benchmark.h>

namespace {

// A 24-megapixel camera photograph; inspecting it must read its header and a shrunk decode only.
const std::vector<std::uint8_t>& photograph()
{
    static const std::vector<std::uint8_t> bytes = [] {
        const vellory::testing::PictureFixtures fixtures;
        // Mild noise compresses about as well as a sharp photograph (some 8 MB).
        fixtures.run({"vips", "gaussnoise", "noise.v", "6000", "4000", "--sigma", "12"});
        fixtures.run({"vips", "bandjoin", "noise.v noise.v noise.v", "colour.v"});
        fixtures.run({"vips", "cast", "colour.v", "photo.jpg", "uchar"});
        return fixtures.read("photo.jpg");
    }();
    return bytes;
}

void inspectPhotograph(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = photograph();
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::ImageSupport::inspect(bytes));
}
BENCHMARK(inspectPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

void previewPhotograph(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = photograph();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vellory::ImageSupport::makePreview(bytes, vellory::ImageSupport::previewMaxPixelSize));
}
BENCHMARK(previewPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: what decoding every pixel costs.
void decodePhotographWhole(benchmark::State& state)
{
    const auto source = vellory::PictureSource::fromBytes(photograph());
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::ImageSupport::makeThumbnail(source, 6000));
}
BENCHMARK(decodePhotographWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

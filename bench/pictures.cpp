// Pictures: inspecting and previewing a camera photograph beside vipsthumbnail on the same file, and
// the peak memory of previewing and exporting the largest pictures accepted.
#include "PeakMemory.h"
#include "pictures/ImageSupport.h"
#include "support/PictureFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>

namespace {

using namespace vellory;
using vellory::bench::peakGrowthMB;
using vellory::testing::PictureFixtures;

std::map<std::string, double> seconds;

void record(const benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration spent)
{
    seconds[name] = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
}

const PictureFixtures& fixtures()
{
    static const PictureFixtures folder;
    return folder;
}

// Mild noise in three bands compresses about as well as a sharp photograph (some 8 MB as a
// 24-megapixel JPEG).
void makePhotograph(const std::string& name, int width, int height)
{
    const PictureFixtures& f = fixtures();
    f.run({"vips", "gaussnoise", "noise.v", std::to_string(width), std::to_string(height), "--sigma", "12"});
    f.run({"vips", "bandjoin", "noise.v noise.v noise.v", "colour.v"});
    f.run({"vips", "cast", "colour.v", name, "uchar"});
    std::filesystem::remove(f.path("noise.v"));
    std::filesystem::remove(f.path("colour.v"));
}

// A 24-megapixel camera photograph; inspecting it must read its header and a shrunk decode only.
const std::vector<std::uint8_t>& photograph()
{
    static const std::vector<std::uint8_t> bytes = [] {
        makePhotograph("photo.jpg", 6000, 4000);
        return fixtures().read("photo.jpg");
    }();
    return bytes;
}

void inspectPhotograph(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = photograph();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageSupport::inspect(bytes));
}
BENCHMARK(inspectPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

void previewPhotograph(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = photograph();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageSupport::makePreview(bytes, ImageSupport::previewMaxPixelSize));
    record(state, "preview", std::chrono::steady_clock::now() - start);
}
BENCHMARK(previewPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same preview made by vipsthumbnail from the same file, one worker as ours uses. It scales ten
// links to the file in one run so that its start-up weighs little on each picture.
void vipsthumbnailOfPhotograph(benchmark::State& state)
{
    photograph();
    const PictureFixtures& f = fixtures();
    std::vector<std::string> command {
        "vipsthumbnail", "--vips-concurrency=1", "--size", "1568", "--output", "tn_%s.jpg[Q=85,strip]"};
    constexpr int pictures = 10;
    for (int i = 0; i < pictures; ++i) {
        const std::string name = "photo-" + std::to_string(i) + ".jpg";
        std::filesystem::remove(f.path(name));
        std::filesystem::create_hard_link(f.path("photo.jpg"), f.path(name));
        command.push_back(name);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        f.run(command);
    record(state, "vipsthumbnail", (std::chrono::steady_clock::now() - start) / pictures);
    state.SetLabel("ten pictures per run");
}
BENCHMARK(vipsthumbnailOfPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: what decoding every pixel costs.
void decodePhotographWhole(benchmark::State& state)
{
    const auto source = PictureSource::fromBytes(photograph());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageSupport::makeThumbnail(source, 6000));
}
BENCHMARK(decodePhotographWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest pictures accepted: 16384 × 16384 JPEG and PNG of one colour (noise that size takes
// minutes to make; the decoders hold the same rows whatever the pixels), and a 12000 × 9000 phone
// photograph as JPEG and PNG.
const std::vector<std::uint8_t>& largePicture(const std::string& name)
{
    static std::map<std::string, std::vector<std::uint8_t>> made;
    auto found = made.find(name);
    if (found == made.end()) {
        if (name.starts_with("largest."))
            fixtures().run({"vips", "black", name, "16384", "16384", "--bands", "3"});
        else
            makePhotograph(name, 12000, 9000);
        found = made.emplace(name, fixtures().read(name)).first;
    }
    return found->second;
}

// Peak memory is measured on the first call, beside the bytes already read; the time over the rest.
void previewLargePicture(benchmark::State& state, std::string name, std::int64_t maxPixelSize)
{
    const std::vector<std::uint8_t>& bytes = largePicture(name);
    const auto make = [&] {
        return maxPixelSize == ImageSupport::previewMaxPixelSize
            ? ImageSupport::makePreview(bytes, maxPixelSize).has_value()
            : ImageSupport::makeExportable(bytes, maxPixelSize).has_value();
    };
    bool made = false;
    state.counters["peak_growth_MB"] = peakGrowthMB([&] { made = make(); });
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    if (!made)
        state.SkipWithError("the picture was refused");
    for (auto _ : state)
        benchmark::DoNotOptimize(make());
}
} // namespace

int main(int argc, char** argv)
{
    for (const char* file : {"largest.jpg", "largest.png", "phone.jpg", "phone.png"}) {
        for (const std::int64_t size :
            {ImageSupport::previewMaxPixelSize, ImageSupport::exportMaxPixelSize}) {
            const std::string name = std::string("largePicture/") + file
                + (size == ImageSupport::previewMaxPixelSize ? "/preview" : "/export");
            benchmark::RegisterBenchmark(name.c_str(), previewLargePicture, std::string(file), size)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (seconds.contains("preview") && seconds.contains("vipsthumbnail") && seconds["vipsthumbnail"] > 0)
        std::cout << "\npreview / vipsthumbnail: " << seconds["preview"] / seconds["vipsthumbnail"] << "x\n";
    return 0;
}

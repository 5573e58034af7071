#include "export/ExportDocument.h"

#include "export/InlineRun.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

namespace {

// A 150,000-word novel of 120 chapters, exported whole with synopses and notes.
void buildLargeProject(benchmark::State& state)
{
    const vellory::Project project = vellory::testdata::makeLargeProject();
    vellory::ExportOptions options;
    options.includeSynopses = true;
    options.includeNotes = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::ExportDocument::build(project, options));
}
BENCHMARK(buildLargeProject)->Unit(benchmark::kMillisecond);

// Every paragraph's marks parsed, as each writer does.
void parseInlineRunsOfLargeProject(benchmark::State& state)
{
    const vellory::ExportDocument document
        = vellory::ExportDocument::build(vellory::testdata::makeLargeProject(), vellory::ExportOptions {});
    for (auto _ : state) {
        for (const auto& item : document.items()) {
            if (const auto* paragraph = std::get_if<vellory::ExportDocument::Paragraph>(&item))
                benchmark::DoNotOptimize(vellory::InlineRun::parse(paragraph->text));
        }
    }
}
BENCHMARK(parseInlineRunsOfLargeProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

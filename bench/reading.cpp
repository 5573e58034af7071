// The reading view on a part of 150,000 words (3,000 paragraphs, names of 200 story-bible entries
// tinted): building its text and laying it out at 600 pixels, without pictures and with 50 pictures
// already in the picture cache; the view's update when the document is unchanged; and an edit in a
// section outside the part, from the store's call to the view's answer.
//
// Targets: building and laying out under 800 ms, the 50 pictures adding under 50 ms; an unchanged
// document under 1 ms; the unrelated edit under 2 ms.

#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/reading/ReadingDocument.h"
#include "editor/reading/ReadingPictures.h"
#include "editor/reading/ReadingTextView.h"
#include "editor/reading/ReadingView.h"
#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <array>
#include <charconv>
#include <algorithm>
#include <chrono>
#include <map>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::Milliseconds;
using benchkit::threadTime;

constexpr const char* partID = "sec_readpart";
constexpr const char* elsewhereID = "sec_elsewher";
constexpr const char* elsewhereBlockID = "blk_elsewher";

// A name of the asset form: 32 hexadecimal digits and an extension.
std::string assetName(int n)
{
    std::array<char, 8> digits {};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n, 16).ptr;
    const std::string hex(digits.data(), end);
    return std::string(32 - hex.size(), 'a') + hex + ".png";
}

// Every chapter of the large project in one part, 50 illustrations among its paragraphs, and a
// chapter outside it.
Project bigPart()
{
    auto project = testdata::makeLargeProject();
    Section part {.id = partID, .title = "Everything", .kind = SectionKind::part};
    int chapter = 0;
    for (const auto& old : project.sections)
        for (auto child : old.children) {
            if (chapter < 25) {
                for (int n = 0; n < 2; ++n) {
                    Block illustration = Block::make(BlockKind::illustration, "A picture.");
                    illustration.id = testdata::numberedID("blk", 900000 + static_cast<std::uint64_t>(chapter * 2 + n));
                    illustration.image = assetName(chapter * 2 + n);
                    child.blocks.insert(0, illustration);
                }
            }
            part.children.push_back(child);
            ++chapter;
        }
    Section elsewhere {.id = elsewhereID, .title = "Elsewhere", .kind = SectionKind::chapter};
    elsewhere.blocks = {Block {.id = elsewhereBlockID, .kind = BlockKind::paragraph, .text = "Untouched."}};
    project.sections = {part, elsewhere};
    return project;
}

// Pictures whose sizes and pixels are all at hand, as in a warm cache.
class WarmPictures : public ReadingPictures {
public:
    Size size(const QString&) override { return {State::known, QSize(1600, 900)}; }
    QImage picture(const QString&, QSize pixels) override { return QImage(pixels, QImage::Format_RGB32); }
};

// No picture is known: the text is built without any.
class NoPictures : public ReadingPictures {
public:
    Size size(const QString&) override { return {State::unreadable, {}}; }
    QImage picture(const QString&, QSize) override { return {}; }
};

struct Reading : benchkit::OpenProject {
    Project project = bigPart();

    Reading() { open(project); }

    ReadingDocument document() const
    {
        return ReadingDocument::gather(
            *model->store().findProject(project.id), partID, model->store(), ReadingSettings::from(*defaults));
    }
};

// In the main thread's own processor time, which other programs on the machine do not stretch.
Milliseconds buildAndLayOut(const ReadingDocument& document, ReadingPictures& pictures)
{
    const auto start = threadTime();
    ReadingTextView view(&pictures);
    view.setReadingDocument(document);
    benchmark::DoNotOptimize(view.heightForWidth(600));
    return threadTime() - start;
}

void buildAndLayOutThePart(benchmark::State& state)
{
    Reading reading;
    const auto document = reading.document();
    NoPictures none;
    WarmPictures warm;
    buildAndLayOut(document, none);
    // The best of the runs: what the work costs, not what the machine let it have.
    Milliseconds without = Milliseconds::max();
    Milliseconds with = Milliseconds::max();
    for (auto _ : state) {
        const auto bare = buildAndLayOut(document, none);
        without = std::min(without, bare);
        with = std::min(with, buildAndLayOut(document, warm));
        state.SetIterationTime(std::chrono::duration<double>(bare).count());
    }
    state.counters["pictures"] = static_cast<double>(document.pictures.size());
    state.counters["without_pictures_ms"] = without.count();
    state.counters["with_50_pictures_ms"] = with.count();
    state.counters["pictures_add_ms"] = (with - without).count();
}
BENCHMARK(buildAndLayOutThePart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void unchangedDocument(benchmark::State& state)
{
    Reading reading;
    WarmPictures warm;
    ReadingView view(*reading.model, partID, &warm);
    const int builds = view.textView()->buildCount();
    for (auto _ : state) {
        const auto start = threadTime();
        view.refresh();
        state.SetIterationTime(std::chrono::duration<double>(threadTime() - start).count());
    }
    state.counters["rebuilt"] = view.textView()->buildCount() - builds;
}
BENCHMARK(unchangedDocument)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void editOutsideThePart(benchmark::State& state)
{
    Reading reading;
    WarmPictures warm;
    ReadingView view(*reading.model, partID, &warm);
    const int builds = view.textView()->buildCount();
    int typed = 0;
    for (auto _ : state) {
        const auto start = threadTime();
        reading.model->store().blocks().setText(elsewhereBlockID, "Typed " + std::to_string(++typed));
        state.SetIterationTime(std::chrono::duration<double>(threadTime() - start).count());
    }
    state.counters["rebuilt"] = view.textView()->buildCount() - builds;
}
BENCHMARK(editOutsideThePart)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

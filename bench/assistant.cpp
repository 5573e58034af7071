// The hosted assistant's biggest bodies (a section request written, a picture answer read, a picture
// request with four reference pictures written), and the prices the menus show.
#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantRequests.h"
#include "assistant/AssistantService.h"
#include "assistant/MemorySecretStore.h"
#include "platform/Base64.h"
#include "platform/ManualMainQueue.h"
#include "store/LibraryStore.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace vellory;

namespace {

std::string words(std::mt19937_64& random, int count)
{
    static const char* const vocabulary[] = {"the", "lighthouse", "keeper", "caf\u00e9", "\u201cwait,\u201d",
        "she", "said", "and/or", "*slowly*", "sea", "\u2014", "night", "lamp", "turned"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += vocabulary[random() % std::size(vocabulary)];
    }
    return text;
}

AssistantAPI::Context context(std::mt19937_64& random)
{
    AssistantAPI::Context context {.project = {.title = "The Keeper",
                                       .kind = "novel",
                                       .language = "en-GB",
                                       .styleGuide = words(random, 120),
                                       .synopsis = words(random, 200)},
        .section = {.title = "Chapter 3", .kind = "chapter", .synopsis = words(random, 60)}};
    for (int i = 0; i < 12; ++i)
        context.entries.push_back({.name = "Entry " + std::to_string(i),
            .aliases = {"Alias"},
            .kind = "character",
            .summary = words(random, 40),
            .attributes = {{.key = "Role", .value = "Lead"}}});
    return context;
}

// Writes the body over and over, as the client does before sending it.
template<class Request> void measureWriting(benchmark::State& state, const Request& request)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto body = request.toJSON().compactText();
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}

std::string randomBytes(std::mt19937_64& random, std::size_t count)
{
    std::string bytes(count, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

void writeSectionRequest(benchmark::State& state)
{
    std::mt19937_64 random(1);
    AssistantAPI::SectionRequest request {.action = "review_section",
        .model = "standard",
        .requestID = "0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B",
        .context = context(random)};
    for (int i = 0; i < 50; ++i)
        request.blocks.push_back(
            {.id = "blk_" + std::to_string(i), .kind = "paragraph", .text = words(random, 100)});
    measureWriting(state, request);
}
BENCHMARK(writeSectionRequest)->Unit(benchmark::kMicrosecond);

std::string pictureAnswer()
{
    std::mt19937_64 random(2);
    const auto data = base64Encoded(randomBytes(random, 6 * 1024 * 1024));
    return R"({"credits":{"charged":5,"balance":95},"image":{"data":")" + data
        + R"(","mime_type":"image/png"}})";
}

void readPictureAnswer(benchmark::State& state)
{
    const auto body = pictureAnswer();
    for (auto _ : state) {
        auto answer = AssistantAPI::PictureResponse::fromJSON(JSONValue::parse(body));
        benchmark::DoNotOptimize(answer);
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(readPictureAnswer)->Unit(benchmark::kMillisecond);

void readAndDecodePictureAnswer(benchmark::State& state)
{
    const auto body = pictureAnswer();
    for (auto _ : state) {
        auto picture
            = base64Decoded(AssistantAPI::PictureResponse::fromJSON(JSONValue::parse(body)).image.data);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(readAndDecodePictureAnswer)->Unit(benchmark::kMillisecond);

void writePictureRequestWithFourReferences(benchmark::State& state)
{
    std::mt19937_64 random(3);
    AssistantAPI::PictureRequest request {.brief = words(random, 40),
        .direction = {.style = "watercolour", .notes = words(random, 30), .shape = "landscape"},
        .requestID = "0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B",
        .context = context(random),
        .references = std::vector<AssistantAPI::PictureRequest::Reference> {}};
    for (int i = 0; i < 4; ++i)
        request.references->push_back({.entry = "Entry " + std::to_string(i),
            .caption = "Portrait",
            .mimeType = "image/jpeg",
            .data = base64Encoded(randomBytes(random, 1'400'000))});
    measureWriting(state, request);
}
BENCHMARK(writePictureRequestWithFourReferences)->Unit(benchmark::kMillisecond);

// A service over a library in memory, with the built-in catalog and no address.
struct PricingService {
    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {}};
    AssistantService service {
        queue, store, std::nullopt, nullptr, std::make_shared<MemorySecretStore>(), "0.1.0", {}};
};

void sectionCostOfFiveThousandWords(benchmark::State& state)
{
    std::mt19937_64 random(4);
    Section section;
    std::vector<Block> blocks;
    for (int i = 0; i < 50; ++i)
        blocks.push_back(
            Block::make(i % 10 == 9 ? BlockKind::heading : BlockKind::paragraph, words(random, 100)));
    blocks.push_back(Block::make(BlockKind::note, words(random, 300)));
    section.blocks = CowList<Block>(std::move(blocks));
    PricingService pricing;
    const auto& review = *pricing.service.catalog().sectionAction("review_section");
    for (auto _ : state)
        benchmark::DoNotOptimize(pricing.service.sectionCost(review, section));
    state.counters["words"] = static_cast<double>(AssistantService::wordCount(section));
}
BENCHMARK(sectionCostOfFiveThousandWords)->Unit(benchmark::kMicrosecond);

void actionsAndTheirCostForABlock(benchmark::State& state)
{
    PricingService pricing;
    const auto block = Block::make(BlockKind::paragraph, "The lamp turned.");
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const auto& action : pricing.service.actions(block))
            total += pricing.service.actionCost(action);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(actionsAndTheirCostForABlock)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();

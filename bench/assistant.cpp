// The hosted assistant's biggest bodies (a section request written, a picture answer read, a picture
// request with four reference pictures written), the prices the menus show, the context of a
// request, a whole Review Section request made ready, and one reference picture read.
#include "PeakMemory.h"
#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantContext.h"
#include "assistant/AssistantReferences.h"
#include "assistant/AssistantRequests.h"
#include "assistant/AssistantService.h"
#include "assistant/AssistantWords.h"
#include "assistant/MemorySecretStore.h"
#include "model/search/Mentions.h"
#include "pictures/ImageSupport.h"
#include "platform/Base64.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/tasks/TaskGroup.h"
#include "store/LibraryStore.h"
#include "support/PictureFixtures.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace vellory;
using vellory::bench::peakGrowthMB;

namespace {

// Draws each word with a plain remainder instead of a standard distribution: the standard fixes
// the sequence of mt19937_64 but not what a distribution makes of it, so one seed gives the same
// text with any library. The generator moves on by one draw per word, so what a caller draws next
// depends on the counts asked for before.
std::string words(std::mt19937_64& random, int count)
{
    // The accented letter, the curly quotes and the dash take several bytes each in UTF-8, so the
    // texts are longer in bytes than in characters.
    static const char* const vocabulary[] = {"the", "lighthouse", "keeper", "caf\u00e9", "\u201cwait,\u201d",
        "she", "said", "and/or", "*slowly*", "sea", "\u2014", "night", "lamp", "turned"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The space goes before each word but the first, so the text has none at either end, and a
        // count of 0 gives an empty text.
        if (i)
            text += ' ';
        text += vocabulary[random() % std::size(vocabulary)];
    }
    return text;
}

// Holds 860 random words: 120 of style guide, 200 and 60 of synopses, and 12 entries of 40.
// Members in braces are initialised in order, so the draws come in a fixed order too.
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
        // Building the JSON value and printing it are both timed, as is freeing the body at the
        // end of each round.
        auto body = request.toJSON().compactText();
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}

std::string randomBytes(std::mt19937_64& random, std::size_t count)
{
    std::string bytes(count, '\0');
    // One draw per byte, of which only the low eight bits are kept.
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
    // 50 blocks of 100 words make 5,000 words of section text, on top of the context's 860.
    for (int i = 0; i < 50; ++i)
        request.blocks.push_back(
            {.id = "blk_" + std::to_string(i), .kind = "paragraph", .text = words(random, 100)});
    measureWriting(state, request);
}
BENCHMARK(writeSectionRequest)->Unit(benchmark::kMicrosecond);

std::string pictureAnswer()
{
    std::mt19937_64 random(2);
    // 6 MiB is 6,291,456 bytes, a multiple of 3, so its base64 is 8,388,608 characters with no
    // padding. The bytes are random and not a real PNG, which is enough while nothing decodes them
    // as a picture. Base64 needs no escaping in JSON, so the text can be set between the two
    // literals as it is.
    const auto data = base64Encoded(randomBytes(random, 6 * 1024 * 1024));
    return R"({"credits":{"charged":5,"balance":95},"image":{"data":")" + data
        + R"(","mime_type":"image/png"}})";
}

void readPictureAnswer(benchmark::State& state)
{
    const auto body = pictureAnswer();
    for (auto _ : state) {
        // The parsed JSON value is a temporary, so freeing it is part of the measured time.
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
        // The same reading as in readPictureAnswer with the base64 decoding added: the difference
        // between the two times is about what the decoding costs.
        auto picture
            = base64Decoded(AssistantAPI::PictureResponse::fromJSON(JSONValue::parse(body)).image.data);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(readAndDecodePictureAnswer)->Unit(benchmark::kMillisecond);

void writePictureRequestWithFourReferences(benchmark::State& state)
{
    std::mt19937_64 random(3);
    // The empty list makes `references` hold a value, which the `->` in the loop below relies on.
    AssistantAPI::PictureRequest request {.brief = words(random, 40),
        .direction = {.style = "watercolour", .notes = words(random, 30), .shape = "landscape"},
        .requestID = "0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B",
        .context = context(random),
        .references = std::vector<AssistantAPI::PictureRequest::Reference> {}};
    // Each picture of 1,400,000 bytes becomes 1,866,668 characters of base64, so the four add
    // about 7.5 million characters to the body.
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
    // The order of the members matters: the store is built on the queue and the service on both,
    // and they are destroyed the other way round.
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
    // Blocks 9, 19, 29, 39 and 49 are headings and the other 45 paragraphs, 5,000 words together.
    // The note added after them has 300 more; the "words" counter shows what wordCount makes of
    // the whole.
    for (int i = 0; i < 50; ++i)
        blocks.push_back(
            Block::make(i % 10 == 9 ? BlockKind::heading : BlockKind::paragraph, words(random, 100)));
    blocks.push_back(Block::make(BlockKind::note, words(random, 300)));
    section.blocks = CowList<Block>(std::move(blocks));
    PricingService pricing;
    // Looked up once, outside the loop, so that only the pricing is timed. The catalog must have
    // this action, as the result is dereferenced directly.
    const auto& review = *pricing.service.catalog().sectionAction("review_section");
    for (auto _ : state)
        benchmark::DoNotOptimize(pricing.service.sectionCost(review, section));
    state.counters["words"] = static_cast<double>(AssistantWords::wordCount(section));
}
BENCHMARK(sectionCostOfFiveThousandWords)->Unit(benchmark::kMicrosecond);

void actionsAndTheirCostForABlock(benchmark::State& state)
{
    PricingService pricing;
    const auto block = Block::make(BlockKind::paragraph, "The lamp turned.");
    for (auto _ : state) {
        // Listing the actions and pricing each one are timed together; the sum gives every price a
        // use.
        std::int64_t total = 0;
        for (const auto& action : pricing.service.actions(block))
            total += pricing.service.actionCost(action);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(actionsAndTheirCostForABlock)->Unit(benchmark::kNanosecond);

// A novel of one chapter holding the blocks, with a story bible of 300 entries, 12 of them linked.
Project keeperNovel(std::vector<Block> blocks)
{
    // A generator of its own keeps the story bible the same whatever the caller drew for its
    // blocks.
    std::mt19937_64 random(5);
    Project project;
    project.id = "prj_bench234";
    project.title = "The Keeper";
    project.kind = ProjectKind::novel;
    std::vector<CodexEntry> entries;
    for (int i = 0; i < 300; ++i) {
        CodexEntry entry;
        entry.id = "ent_" + std::to_string(i);
        entry.kind = i % 3 == 0 ? EntryKind::location : EntryKind::character;
        // The letter repeats after 26 entries and the number keeps the names apart: 1 gives
        // "KeeperB1 Hollow", 10 gives "KeeperK10", 27 gives "KeeperB27 Hollow". The brief in
        // makeContextForAnIllustration spells out the first two, so it must change with this
        // pattern.
        entry.name = "Keeper" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i)
            + (i % 2 ? " Hollow" : "");
        entry.aliases = {"Alias" + std::to_string(i)};
        entry.summary = words(random, 30);
        entries.push_back(std::move(entry));
    }
    project.entries = CowList<CodexEntry>(std::move(entries));
    Section chapter;
    chapter.id = "sec_bench";
    chapter.title = "Chapter 3";
    chapter.kind = SectionKind::chapter;
    // Links ent_0, ent_7 and so on up to ent_77. Entries 1 and 10, which the illustration's brief
    // names, are not among them, so only the brief points to them.
    for (int i = 0; i < 12; ++i)
        chapter.entryIDs.push_back("ent_" + std::to_string(i * 7));
    chapter.blocks = CowList<Block>(std::move(blocks));
    project.sections = {chapter};
    return project;
}

// An illustration in the middle of a chapter of paragraphs; its brief names two entries.
void makeContextForAnIllustration(benchmark::State& state)
{
    std::mt19937_64 random(7);
    std::vector<Block> blocks;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        blocks.push_back(Block::make(BlockKind::paragraph, words(random, 60)));
    // Takes the place of the middle paragraph, block 1000 of 2,000 or 10000 of 20,000, so the
    // chapter keeps its length.
    blocks[static_cast<std::size_t>(state.range(0) / 2)]
        = Block::make(BlockKind::illustration, "KeeperB1 Hollow and KeeperK10 on the quay at night");
    const auto project = keeperNovel(std::move(blocks));
    const auto& chapter = project.sections[0];
    const auto index = static_cast<std::size_t>(state.range(0) / 2);
    const std::string brief(chapter.blocks[index].text.str());
    // The matcher is built once per story bible and kept.
    benchmark::DoNotOptimize(Mentions::matcher(project.entries));
    std::size_t entries = 0;
    for (auto _ : state) {
        auto context = AssistantContext::makeContext(project, chapter, index, brief);
        entries = context.entries.size();
        benchmark::DoNotOptimize(context);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
// Only the chapter grows between the two arguments, tenfold, while the story bible and the brief
// stay the same: comparing the times shows how much the chapter's length matters.
BENCHMARK(makeContextForAnIllustration)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Answers every request at once, without a network, so that only the work of making a request
// ready is measured.
class ImmediateTransport final : public HTTPTransport {
public:
    // The request must have a body, as its size is read here. Only that number goes into the
    // coroutine, so its frame keeps nothing of the request, which is gone once this call is over.
    Task<HTTPClientResponse> send(HTTPClientRequest request) override { return answer(request.body->size()); }

private:
    static Task<HTTPClientResponse> answer(std::size_t)
    {
        co_return HTTPClientResponse {.status = 200,
            .headers = {},
            .body = R"({"result":{"type":"none"},"credits":{"charged":5,"balance":95}})"};
    }
};

void reviewSectionRequestOfFiveThousandWords(benchmark::State& state)
{
    std::mt19937_64 random(6);
    std::vector<Block> blocks;
    for (int i = 0; i < 50; ++i)
        blocks.push_back(Block::make(BlockKind::paragraph, words(random, 100)));
    const auto project = keeperNovel(std::move(blocks));
    ManualMainQueue queue;
    // The store gets a copy, so the words counted at the end are those of the project as it was
    // made.
    LibraryStore store(queue, {project});
    auto secrets = std::make_shared<MemorySecretStore>();
    secrets->write("key", AssistantService::accountKeyName);
    // The transport given last answers in place of the network, so the address is never contacted.
    AssistantService service(queue, store, URL::parse("https://svc.example/api"), nullptr, secrets, "0.1.0",
        {}, std::make_shared<ImmediateTransport>());
    service.storeAccount(AssistantAccount {.email = "", .credits = 1'000'000});
    // Declared last and so destroyed first, while the service, the store and the queue its tasks
    // may use still exist.
    TaskGroup group(queue);
    for (auto _ : state) {
        group.start(service.sectionActions().perform("review_section", "sec_bench"));
        // Nothing else here runs this queue, so work posted to it waits for this call, which is
        // therefore part of the measured time.
        queue.runPending();
    }
    state.counters["words"] = static_cast<double>(AssistantWords::wordCount(project.sections[0]));
}
BENCHMARK(reviewSectionRequestOfFiveThousandWords)->Unit(benchmark::kMicrosecond);

// A 24-megapixel photograph as a story-bible picture in a library's assets.
struct PhotographAsset {
    PhotographAsset()
    {
        // Each command reads the file the one before it wrote: one band of noise, 6000 by 4000,
        // then the same band three times over as colour, then 8-bit values saved as JPEG, which
        // vips chooses by the file's ending.
        fixtures.run({"vips", "gaussnoise", "noise.v", "6000", "4000", "--sigma", "12"});
        // The three names are one argument, since vips takes a list of images as a single text
        // with spaces.
        fixtures.run({"vips", "bandjoin", "noise.v noise.v noise.v", "colour.v"});
        fixtures.run({"vips", "cast", "colour.v", "0123456789abcdef0123456789abcdef.jpg", "uchar"});
    }
    AssistantReferences::ReferenceFile file() const
    {
        return {.entry = "Keeper",
            .caption = "At the lamp",
            .url = fixtures.path("0123456789abcdef0123456789abcdef.jpg")};
    }
    vellory::testing::PictureFixtures fixtures;
};

const PhotographAsset& photograph()
{
    // Made on the first call and shared by both benchmarks below, so the slow vips commands run
    // once, and not at all when a filter leaves both out.
    static const PhotographAsset asset;
    return asset;
}

void oneReferenceFromAPhotograph(benchmark::State& state)
{
    const std::vector<AssistantReferences::ReferenceFile> files = {photograph().file()};
    std::size_t bytes = 0;
    // Measured once, outside the timed loop. The photograph already exists by now, so making it
    // does not count towards the peak.
    state.counters["peak_growth_MB"]
        = peakGrowthMB([&] { bytes = AssistantReferences::loadReferences(files).at(0).data.size(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(AssistantReferences::loadReferences(files));
    state.counters["base64_bytes"] = static_cast<double>(bytes);
}
// Real time counts the work of other threads as it is waited for; the default is the processor
// time of the benchmark's own thread.
BENCHMARK(oneReferenceFromAPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: the photograph decoded at full size.
void fullSizeDecodeOfThePhotograph(benchmark::State& state)
{
    std::ifstream file(photograph().file().url, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as the declaration of
    // a function.
    const std::vector<std::uint8_t> bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto source = PictureSource::fromBytes(bytes);
    // 6000 is the photograph's longer side, so nothing is scaled down; its pixels alone are 6000 ×
    // 4000 × 3 = 72,000,000 bytes at one byte per band. The file's bytes are in memory before the
    // measurement, so they are not part of the growth.
    state.counters["peak_growth_MB"]
        = peakGrowthMB([&] { benchmark::DoNotOptimize(ImageSupport::makeThumbnail(source, 6000)); });
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageSupport::makeThumbnail(source, 6000));
}
BENCHMARK(fullSizeDecodeOfThePhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Stands outside the unnamed namespace because it defines the program's main function.
BENCHMARK_MAIN();

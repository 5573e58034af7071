// Reading and writing a large JSON document with JSONValue, against simdjson's bare DOM parse of
// the same bytes (the floor under JSONValue::parse, which builds its tree from that DOM).
#include "platform/json/JSONValue.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <random>

using vellory::JSONValue;

namespace {

// A lower bound on the document's size, checked after each whole top-level section, so the
// finished text runs past it by up to one section.
constexpr std::size_t targetBytes = 20'000'000;

// Paragraph-like text: mostly ASCII, with accented letters, typographic punctuation, CJK, an
// emoji, and now and then a character that has to be escaped.
std::string paragraph(std::mt19937_64& random)
{
    // Some entries hold a line feed or double quotes, which JSON text must escape, so the writer
    // and the parser both meet escapes inside long strings. The pick below uses std::size, so
    // adding a word needs no other change, but it alters the generated document.
    static const char* const words[] = {"the", "manuscript", "caf\u00e9", "na\u00efve", "\u201cquoted\u201d",
        "\u6f22\u5b57", "\U0001F600", "Stra\u00dfe", "line\nbreak", "say \"hi\"", "a/b", "\u2014", "writer",
        "chapter", "\u00e9t\u00e9", "\u0436\u0438\u0437\u043d\u044c"};
    std::string text;
    // The remainder runs from 0 to 79, which gives 20 to 99 words.
    const int count = 20 + static_cast<int>(random() % 80);
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += words[random() % std::size(words)];
    }
    return text;
}

// The index goes only into the identifier; the rest is drawn from the shared generator. Braced
// initialisers are evaluated left to right, so the draws follow the written order, and moving a
// member changes everything generated after it.
JSONValue block(std::mt19937_64& random, int index)
{
    JSONValue::Array comments;
    // Draws 0, 1 or 2 comments, so some blocks carry an empty array.
    for (int i = static_cast<int>(random() % 3); i > 0; --i) {
        JSONValue::Object comment;
        comment["id"] = "cmt_" + std::to_string(random() % 100000);
        comment["resolved"] = random() % 2 == 0;
        comment["text"] = paragraph(random);
        comments.emplace_back(std::move(comment));
    }
    // The numbers come in three shapes: a decimal from 0 to 999.999 in steps of a thousandth, a
    // small integer, and a double with a long fraction. Four kinds in five are "paragraph", since
    // only a remainder of 0 gives "heading".
    return JSONValue::Object {
        {"id", "blk_" + std::to_string(index)},
        {"kind", random() % 5 ? "paragraph" : "heading"},
        {"text", paragraph(random)},
        {"comments", std::move(comments)},
        {"picture", nullptr},
        {"weight", static_cast<double>(random() % 1'000'000) / 1000.0},
        {"words", static_cast<int>(random() % 400)},
        {"ratio", std::uniform_real_distribution<double>(-1e6, 1e6)(random)},
    };
}

// One call at depth 0 yields 1 + 3 + 9 + 27 = 40 sections of 20 blocks, that is 800 blocks.
// nextBlock is passed by reference so that block identifiers keep counting through the nested
// calls and from one top-level section to the next.
JSONValue section(std::mt19937_64& random, int& nextBlock, int depth)
{
    JSONValue::Array blocks;
    for (int i = 0; i < 20; ++i)
        blocks.push_back(block(random, nextBlock++));
    JSONValue::Array children;
    // This test ends the recursion: sections at depth 3 get an empty children array.
    if (depth < 3) {
        for (int i = 0; i < 3; ++i)
            children.push_back(section(random, nextBlock, depth + 1));
    }
    return JSONValue::Object {
        {"title", paragraph(random).substr(0, 40)},
        {"status", "draft"},
        {"blocks", std::move(blocks)},
        {"children", std::move(children)},
        {"entryIDs", JSONValue::stringArray({"ent_a", "ent_b"})},
        {"wordTarget", nullptr},
    };
}

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// benchmarks call it ahead of their timed loops, which keeps the building out of the figures.
const std::string& document()
{
    static const std::string text = [] {
        // A fixed seed gives the same text on each run of the same build, so the figures of
        // separate runs can be compared.
        std::mt19937_64 random(42);
        int nextBlock = 0;
        JSONValue::Array sections;
        std::size_t bytes = 0;
        // Each section is written once here just to learn its size, and again with the whole tree
        // at the end. The sum leaves out the commas and the wrapping object, so it is slightly
        // below the final length.
        while (bytes < targetBytes) {
            JSONValue next = section(random, nextBlock, 0);
            bytes += next.compactText().size();
            sections.push_back(std::move(next));
        }
        return JSONValue(JSONValue::Object {{"name", "Bench"}, {"sections", std::move(sections)}})
            .compactText();
    }();
    return text;
}

const std::string smallMessage
    = R"({"jsonrpc":"2.0","id":17,"method":"tools/call","params":{"name":"add_comment",)"
      R"("arguments":{"block_id":"blk_a2b3c4d5","text":"Tighten this \u2014 it drags.",)"
      R"("project_id":"prj_x9y8z7w6"}}})";

// The fastest of a few runs, with a fresh parser each time (as JSONValue::parse has) or with one
// parser whose buffers are already in memory.
double simdjsonParseSeconds(const std::string& text, bool reuseParser)
{
    // With reuseParser, the first of the five runs fills this parser's buffers, and taking the
    // minimum lets a later, warmer run count.
    simdjson::dom::parser kept;
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        simdjson::dom::parser fresh;
        // Both operands are lvalues of one type, so the conditional picks a parser without copying
        // it. The result refers to memory owned by that parser, which is still alive when
        // DoNotOptimize looks at it.
        auto result = (reuseParser ? kept : fresh).parse(text);
        benchmark::DoNotOptimize(result);
        best
            = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void simdjsonDOMParse(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state) {
        // Declared inside the loop, so allocating and freeing the parser's buffers is part of each
        // iteration's time.
        simdjson::dom::parser parser;
        auto result = parser.parse(text);
        if (result.error())
            state.SkipWithError("simdjson refused the document");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The same with one parser kept across iterations: its buffers are allocated and faulted in once.
void simdjsonDOMParseReusingTheParser(benchmark::State& state)
{
    const std::string& text = document();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        auto result = parser.parse(text);
        if (result.error())
            state.SkipWithError("simdjson refused the document");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parse(benchmark::State& state)
{
    const std::string& text = document();
    // Both reference times are taken just before the loop, under the same machine conditions, and
    // stay outside the benchmark's own time.
    const double freshParser = simdjsonParseSeconds(text, false);
    const double keptParser = simdjsonParseSeconds(text, true);
    double seconds = 0;
    for (auto _ : state) {
        // A clock of its own, because the benchmark's time also includes destroying the tree at
        // the end of each iteration; this span ends as soon as parse has returned.
        const auto start = std::chrono::steady_clock::now();
        JSONValue value = JSONValue::parse(text);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // This is a mean, while the simdjson times are the best of five, so the ratios lean against
    // JSONValue. A mean of 60 ms against a best of 20 ms shows as 3.
    const double perParse = seconds / static_cast<double>(state.iterations());
    state.counters["x_simdjson_dom"] = perParse / freshParser;
    state.counters["x_simdjson_dom_kept_parser"] = perParse / keptParser;
    // Integer division drops the fraction: 20,400,000 bytes are labelled 20 MB.
    state.SetLabel(std::to_string(text.size() / 1'000'000) + " MB");
}

void compactText(benchmark::State& state)
{
    // Parsed once ahead of the loop, so only the writing is timed.
    const JSONValue value = JSONValue::parse(document());
    for (auto _ : state)
        benchmark::DoNotOptimize(value.compactText());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}

void prettyText(benchmark::State& state)
{
    const JSONValue value = JSONValue::parse(document());
    // Indented text has a different length from the compact document, so the byte rate needs the
    // size of what is really written.
    const std::size_t size = value.prettyText().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(value.prettyText());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void parseSmallMessage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONValue::parse(smallMessage));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * smallMessage.size()));
}

} // namespace

BENCHMARK(simdjsonDOMParse)->Unit(benchmark::kMillisecond);
BENCHMARK(simdjsonDOMParseReusingTheParser)->Unit(benchmark::kMillisecond);
BENCHMARK(parse)->Unit(benchmark::kMillisecond);
BENCHMARK(compactText)->Unit(benchmark::kMillisecond);
BENCHMARK(prettyText)->Unit(benchmark::kMillisecond);
// Microseconds, since the message is far below a kilobyte while the other benchmarks handle some
// 20 MB.
BENCHMARK(parseSmallMessage)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

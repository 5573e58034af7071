// The review cards under the blocks: a keystroke in a 300-word block with a pending suggestion
// (the word diff of the new text against the proposal, and the card shown again), the word diff
// alone, and 200 cards (100 suggestions, 100 comments) made, filled and laid out.
//
// Targets: the keystroke under 1 ms; the 200 cards under 30 ms.

#include "OpenProject.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/review/CommentCard.h"
#include "editor/review/DiffText.h"
#include "editor/review/SuggestionCard.h"
#include "model/records/Project.h"
#include "platform/UserDefaults.h"
#include "widgets/Fonts.h"

#include <benchmark/benchmark.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vellory;
using namespace vellory::app;

constexpr int cardWidth = 628;

// 300 words of prose, and the same with every seventh word replaced and every eleventh dropped.
std::pair<std::string, std::string> paragraphAndProposal()
{
    const char* words[] = {"the", "ferry", "left", "Saltmere", "at", "nine,", "as", "it", "had", "every",
        "night", "since", "Mara", "took", "wheel.", "She", "counted", "passengers", "twice;", "eleven",
        "tickets", "and", "twelve", "coats."};
    std::string text;
    std::string proposal;
    for (int index = 0; index < 300; ++index) {
        const std::string word = words[index % std::size(words)];
        text += (index ? " " : "") + word;
        if (index % 11 == 5)
            continue;
        proposal += (proposal.empty() ? "" : " ") + (index % 7 == 3 ? std::string("quietly") : word);
    }
    return {text, proposal};
}

// A model over a library of its own, in private folders.
struct Library : benchkit::OpenProject {
    Library()
    {
        Project project;
        project.id = "prj_benchaaa";
        project.title = "Cards";
        open(project, {.select = false});
    }
};

Suggestion suggestionOf(const std::string& id, const std::string& original, const std::string& proposal)
{
    return Suggestion {.id = id,
        .author = "Claude",
        .originalText = original,
        .proposedText = proposal,
        .rationale = "Tighter, and the count lands.",
        .status = SuggestionStatus::pending};
}

void keystrokeInABlockWithASuggestion(benchmark::State& state)
{
    Library library;
    const auto [text, proposal] = paragraphAndProposal();
    auto block = Block {.id = "blk_benchaaa", .kind = BlockKind::paragraph, .text = text};
    block.suggestions.push_back(suggestionOf("sug_benchaaa", text, proposal));
    QWidget column;
    auto* card = new SuggestionCard(*library.model, &column);
    card->setSuggestion(block, block.suggestions[0]);
    card->resize(cardWidth, card->heightForWidth(cardWidth));
    // A letter typed at the end of the block, then taken back, and so on.
    const std::string longer = text + "s";
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        block.text = SharedText(typed ? longer : text);
        card->setSuggestion(block, block.suggestions[0]);
        benchmark::DoNotOptimize(card->heightForWidth(cardWidth));
    }
}
BENCHMARK(keystrokeInABlockWithASuggestion)->Unit(benchmark::kMicrosecond);

void wordDiffOfA300WordBlock(benchmark::State& state)
{
    const auto [text, proposal] = paragraphAndProposal();
    DiffText diff;
    const SharedText proposed(proposal);
    const std::string longer = text + "s";
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        benchmark::DoNotOptimize(diff.diff(SharedText(typed ? longer : text), proposed).size());
    }
}
BENCHMARK(wordDiffOfA300WordBlock)->Unit(benchmark::kMicrosecond);

void twoHundredCards(benchmark::State& state)
{
    Library library;
    std::vector<Block> blocks;
    for (int index = 0; index < 100; ++index) {
        const std::string text = "She counted the passengers twice. Eleven tickets, twelve coats. " + std::to_string(index);
        auto block = Block {.id = "blk_" + std::to_string(index), .kind = BlockKind::paragraph, .text = text};
        block.suggestions.push_back(suggestionOf("sug_" + std::to_string(index), text,
            "She counted the passengers twice, then a third time. Eleven tickets. Twelve coats."));
        block.comments.push_back(Comment {.id = "cmt_" + std::to_string(index),
            .author = "You",
            .text = "Too abrupt? Maybe a beat on the weather first.",
            .createdAt = std::chrono::system_clock::now()});
        blocks.push_back(std::move(block));
    }
    for (auto _ : state) {
        auto column = std::make_unique<QWidget>();
        int height = 0;
        for (const auto& block : blocks) {
            // As the card list makes them: at the column's width, then filled and laid out.
            auto* suggestion = new SuggestionCard(*library.model, column.get());
            suggestion->resize(cardWidth, 100);
            suggestion->setSuggestion(block, block.suggestions[0]);
            suggestion->resize(cardWidth, suggestion->heightForWidth(cardWidth));
            height += suggestion->height();
            auto* comment = new CommentCard(*library.model, column.get());
            comment->resize(cardWidth, 100);
            comment->setComment(block.comments[0]);
            comment->resize(cardWidth, comment->heightForWidth(cardWidth));
            height += comment->height();
        }
        benchmark::DoNotOptimize(height);
        // The cards go outside the measured time.
        state.PauseTiming();
        column.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(twoHundredCards)->Unit(benchmark::kMillisecond);

} // namespace

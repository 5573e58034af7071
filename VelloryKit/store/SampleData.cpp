/*
 * Builds a small example novel in memory: one part with two chapters, three codex entries, and a
 * block carrying a comment and a pending suggestion. The helpers take each record's ID from
 * IDGen::make, and references between records reuse the ID so made. Assembly goes from the inside
 * out, entries and blocks first, because finished pieces are moved into the records that hold them
 * and must not be read afterwards.
 */
#include "store/SampleData.h"

#include "model/records/IDGen.h"

#include <chrono>
#include <utility>

namespace vellory::SampleData {

namespace {

EntryAttribute attribute(std::string key, std::string value)
{
    return {IDGen::make("atr"), std::move(key), std::move(value)};
}

CodexEntry entry(EntryKind kind, std::string name, std::string summary)
{
    CodexEntry entry;
    entry.id = IDGen::make("ent");
    entry.kind = kind;
    entry.name = std::move(name);
    entry.summary = std::move(summary);
    return entry;
}

// Leaves blocks, children and entry IDs for the caller to fill.
Section section(std::string title, SectionKind kind, SectionStatus status, std::string synopsis)
{
    Section section;
    section.id = IDGen::make("sec");
    section.title = std::move(title);
    section.kind = kind;
    section.status = status;
    section.synopsis = std::move(synopsis);
    return section;
}

} // namespace

Project project()
{
    // One reading of the clock serves the project, the comment and the suggestion, so the
    // project's created and updated times are equal.
    const Instant now = std::chrono::system_clock::now();

    auto mara
        = entry(EntryKind::character, "Mara Venn", "Night ferry pilot who keeps the crossing running alone.");
    mara.attributes = {attribute("Age", "34"), attribute("Wants", "To leave before the ice comes")};
    auto harbour
        = entry(EntryKind::location, "Saltmere Harbour", "A ferry town at the end of the rail line.");
    auto crossing = entry(EntryKind::plotline, "The unpaid crossing",
        "A passenger boards without a ticket and will not say why.");

    auto count = Block::make(
        BlockKind::paragraph, "She counted the passengers twice. Eleven tickets, twelve coats.");
    count.comments.push_back(
        Comment {IDGen::make("cmt"), "You", "Too abrupt? Maybe a beat on the weather first.", now, false});
    // The original is taken from count.text itself, so it matches the block and the suggestion is
    // not stale from the start. This must come before count is moved into the chapter's blocks.
    count.suggestions.push_back(Suggestion {IDGen::make("sug"), "Claude", count.text,
        SharedText("She counted the passengers twice, then a third time. Eleven tickets. Twelve coats."),
        "Slows the count so the mismatch lands.", now, SuggestionStatus::pending});

    auto lastCrossing = section("The Last Crossing", SectionKind::chapter, SectionStatus::draft,
        "Mara takes the final ferry of the season and finds one passenger too many.");
    // The IDs are copied while the entries still hold them; the entries themselves move into the
    // project at the end.
    lastCrossing.entryIDs = {mara.id, harbour.id, crossing.id};
    lastCrossing.blocks = {
        Block::make(BlockKind::paragraph,
            "The ferry left Saltmere at nine, as it had every night since Mara took the wheel."),
        std::move(count),
        Block::make(BlockKind::sceneBreak, ""),
        Block::make(
            BlockKind::note, "Decide here whether Mara confronts the passenger or waits for the far shore."),
    };

    auto partOne = section("Part One", SectionKind::part, SectionStatus::draft, "");
    // Set once the chapter is complete, since moving lastCrossing takes its blocks and entry IDs
    // along.
    partOne.children = {
        std::move(lastCrossing),
        section(
            "Far Shore", SectionKind::chapter, SectionStatus::idea, "The twelfth passenger gets off first."),
    };

    Project sample;
    sample.formatVersion = Project::currentFormatVersion;
    sample.id = IDGen::make("prj");
    sample.title = "The Night Ferry";
    sample.kind = ProjectKind::novel;
    sample.language = "en";
    sample.synopsis = "A ferry pilot's last season on the water.";
    sample.styleGuide = "Close third person, past tense. Short sentences. No adverbs in dialogue tags.";
    sample.artDirection = ArtDirection {};
    sample.sections = {std::move(partOne)};
    sample.entries = {std::move(mara), std::move(harbour), std::move(crossing)};
    sample.createdAt = now;
    sample.updatedAt = now;
    return sample;
}

} // namespace vellory::SampleData

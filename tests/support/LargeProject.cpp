/*
 * Builds large projects for tests, with text that is the same on every run. One Generator is
 * passed through each build and supplies both numbered identifiers and pseudo-random words, so the
 * order of its calls decides the content: an extra call changes what comes after it. Sections are
 * made before entries, because entries refer to scene identifiers. The other two builders start
 * from the large project, one adding chapters, the other saving a cut-down copy many times.
 */
#include "support/LargeProject.h"

#include "model/records/IDGen.h"
#include "store/ProjectStorage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellory::testdata {

namespace {

// Content only needs to look like prose and be the same every time; identifiers of real
// projects come from IDGen, these are numbered so that runs can be compared.
class Generator {
public:
    Generator() = default;
    explicit Generator(std::uint64_t firstNumber)
        : counter_(firstNumber)
    {
    }

    std::string id(std::string_view prefix) { return numberedID(prefix, counter_++); }

    // Draws one number per word. A comma goes before every ninth word after the first, so 12 words
    // have one, before the tenth.
    std::string sentenceWords(int count)
    {
        static constexpr std::array<std::string_view, 24> words {"the", "keeper", "climbed", "stair", "lamp",
            "light", "gull", "winter", "sea", "rocks", "tide", "she", "watched", "long", "night", "storm",
            "island", "boat", "harbour", "quiet", "wind", "salt", "bell", "morning"};
        std::string text;
        for (int i = 0; i < count; ++i) {
            auto word = words[next() % words.size()];
            if (i > 0)
                text += (i % 9 == 0) ? ", " : " ";
            text += word;
            if (i == 0)
                text[0] = static_cast<char>(text[0] - 'a' + 'A');
        }
        return text + ".";
    }

    std::uint32_t next()
    {
        // A 64-bit linear congruential step that wraps on overflow. The result comes from the top
        // 31 bits, as the low bits of such a generator repeat quickly.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }

private:
    std::uint64_t counter_ = 0;
    std::uint64_t state_ = 42;
};

Instant day(int n)
{
    // Counts from 2025-01-01T00:00:00Z, so day(59) falls on 1 March. The added eighth of a second
    // is exact in a double.
    return instantFromSeconds(1'735'689'600.0 + n * 86'400.0 + 0.125);
}

// Paragraph 0 has a resolved comment, 7 an open one and 14 a resolved one again; every twentieth
// also gets a suggestion.
Block paragraph(Generator& gen, int index)
{
    Block block {.id = gen.id("blk"), .kind = BlockKind::paragraph, .text = gen.sentenceWords(50)};
    if (index % 7 == 0)
        block.comments.push_back(Comment {.id = gen.id("cmt"),
            .author = "Claude",
            .text = "Could this be tighter?",
            .createdAt = day(index % 60),
            .resolved = index % 14 == 0});
    if (index % 20 == 0)
        block.suggestions.push_back(Suggestion {.id = gen.id("sug"),
            .author = "Claude",
            .originalText = block.text,
            .proposedText = gen.sentenceWords(40),
            .rationale = "Shorter.",
            .createdAt = day(index % 60),
            .status = SuggestionStatus::pending});
    return block;
}

CodexEntry entry(Generator& gen, int index, const std::vector<std::string>& sectionIDs)
{
    const auto kinds = allCases<EntryKind>();
    CodexEntry entry {.id = gen.id("ent"),
        .kind = kinds[static_cast<std::size_t>(index) % kinds.size()],
        .name = "Entry " + std::to_string(index),
        .aliases = {"alias " + std::to_string(index)},
        .summary = gen.sentenceWords(12),
        .body = gen.sentenceWords(120)};
    for (auto key : suggestedAttributeKeys(entry.kind))
        entry.attributes.push_back({gen.id("atr"), std::string(key), gen.sentenceWords(3)});
    // Needs at least one section identifier, as the remainder by an empty list's size would divide
    // by zero.
    entry.beats.push_back({gen.id("bt"), gen.sentenceWords(8),
        sectionIDs[static_cast<std::size_t>(index) % sectionIDs.size()]});
    entry.relations.push_back({gen.id("rel"), "ent_00000000", "knows"});
    entry.images.push_back({gen.id("img"), "0123abcd.png", "Reference " + std::to_string(index)});
    return entry;
}

} // namespace

Project makeLargeProject(const LargeProjectShape& shape)
{
    Generator gen;
    Project project {.id = gen.id("prj"),
        .title = "The Long Winter",
        .author = "Ada Quill",
        .kind = ProjectKind::novel,
        .synopsis = gen.sentenceWords(80),
        .styleGuide = gen.sentenceWords(200),
        .wordTarget = 160'000,
        .deadline = CalendarDay {2026, 6, 30},
        .page = PageSetup {.facingPages = true,
            .layouts = {{SectionKind::spread, {LayoutKind::pictureLeftTextRight}}}},
        .createdAt = day(0),
        .updatedAt = day(59)};

    std::vector<std::string> sceneIDs;
    int blockIndex = 0;
    const int scenes = shape.parts * shape.chaptersPerPart * shape.scenesPerChapter;
    std::size_t pictures = 0;
    for (int p = 0; p < shape.parts; ++p) {
        Section part {
            .id = gen.id("sec"), .title = "Part " + std::to_string(p + 1), .kind = SectionKind::part};
        for (int c = 0; c < shape.chaptersPerPart; ++c) {
            // Chapter numbers run on through the parts: with three chapters each, the first of
            // part 2 is 1 * 3 + 0 + 1 = 4.
            Section chapter {.id = gen.id("sec"),
                .title = "Chapter " + std::to_string(p * shape.chaptersPerPart + c + 1),
                .kind = SectionKind::chapter,
                .synopsis = gen.sentenceWords(30),
                .notes = gen.sentenceWords(20)};
            for (int s = 0; s < shape.scenesPerChapter; ++s) {
                const int sceneIndex = int(sceneIDs.size());
                Section scene {
                    .id = gen.id("sec"), .kind = SectionKind::scene, .status = SectionStatus::revised};
                // Zero turns pictures off before the remainder is taken. With 4, scenes 0, 4 and 8
                // open with one, and the files are reused in turn.
                if (shape.pictureEvery > 0 && !shape.pictureFiles.empty() && sceneIndex % shape.pictureEvery == 0)
                    scene.blocks.push_back(Block {.id = gen.id("blk"),
                        .kind = BlockKind::illustration,
                        .text = std::string("The harbour at first light"),
                        .image = shape.pictureFiles[pictures++ % shape.pictureFiles.size()]});
                // The first scenes take the remainder: 10 paragraphs in 4 scenes give 3, 3, 2 and
                // 2. scenes cannot be zero here, since then this loop has no turns.
                const int count = shape.paragraphs / scenes + (sceneIndex < shape.paragraphs % scenes ? 1 : 0);
                for (int b = 0; b < count; ++b)
                    scene.blocks.push_back(paragraph(gen, blockIndex++));
                sceneIDs.push_back(scene.id);
                chapter.children.push_back(std::move(scene));
            }
            part.children.push_back(std::move(chapter));
        }
        project.sections.push_back(std::move(part));
    }

    for (int e = 0; e < shape.entries; ++e)
        project.entries.push_back(entry(gen, e, sceneIDs));

    std::int64_t words = 0;
    for (int d = 0; d < 60; ++d) {
        // Months cut to 28 days keep each date valid, so the result is dereferenced unchecked: d =
        // 27 is 28 January, 28 is 1 February and 59 is 4 March.
        const auto day = *CalendarDay::validated(2025, 1 + d / 28, 1 + d % 28);
        project.progress.push_back({day, words, words + 2500});
        words += 2500;
    }
    return project;
}

ProjectWithEditorSections makeLargeProjectWithEditorSections()
{
    ProjectWithEditorSections made {makeLargeProject(), {}, {}};
    // Numbered past the identifiers of the large project.
    Generator gen(100'000);
    auto& part = made.project.sections.back();
    int blockIndex = 0;
    // Paragraph numbers run on, so the short chapter holds 2000 to 2009, with a suggestion at 2000
    // and comments at 2002 and 2009.
    for (int count : {2000, 10}) {
        Section chapter {.id = gen.id("sec"),
            .title = "Chapter of " + std::to_string(count),
            .kind = SectionKind::chapter,
            .synopsis = gen.sentenceWords(20)};
        for (int b = 0; b < count; ++b) {
            auto block = paragraph(gen, blockIndex++);
            // Every fifth paragraph opens with a name in the form entry gives: 40 different ones,
            // from Entry 0 to Entry 195, starting over at paragraph 200.
            if (b % 5 == 0)
                block.text = "Entry " + std::to_string(b % 200) + " " + std::string(block.text.str());
            chapter.blocks.push_back(std::move(block));
        }
        (count == 2000 ? made.longSectionID : made.shortSectionID) = chapter.id;
        part.children.push_back(std::move(chapter));
    }
    return made;
}

void writeLibraryOfParts(const std::filesystem::path& root, int count)
{
    ProjectStorage storage(root);
    storage.createFolders();
    auto project = makeLargeProject();
    project.sections.erase(1, project.sections.size());
    // The same project is saved each time under a new identifier and title; its sections and
    // blocks keep their identifiers in every copy.
    for (int i = 0; i < count; ++i) {
        project.id = IDGen::make("prj");
        project.title = "Project " + std::to_string(i);
        storage.save(project);
    }
}

// Writes n in base alphabet.size(), lowest digit first and each next one in front, padded to eight
// with the alphabet's first character. Numbers needing more than eight digits would lose the upper
// ones and repeat.
std::string numberedID(std::string_view prefix, std::uint64_t n)
{
    std::string digits;
    for (int i = 0; i < 8; ++i) {
        digits.insert(digits.begin(), IDGen::alphabet[n % IDGen::alphabet.size()]);
        n /= IDGen::alphabet.size();
    }
    return std::string(prefix) + "_" + digits;
}

} // namespace vellory::testdata

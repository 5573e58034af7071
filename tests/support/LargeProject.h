#pragma once

#include "model/records/Project.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellory::testdata {

// The counts of a large project. Paragraphs are spread evenly over the scenes, the first scenes
// taking one more when they do not divide.
struct LargeProjectShape {
    int parts = 5;
    int chaptersPerPart = 6;
    int scenesPerChapter = 4;
    int paragraphs = 3000;
    int entries = 200;
    // Every nth scene opens with an illustration showing the next of these asset names in turn;
    // none when 0 or without names.
    int pictureEvery = 0;
    std::vector<std::string> pictureFiles {};
};

// A project the size of a long novel, the same on every call: by default 5 parts of 6 chapters of
// 4 scenes, 3,000 paragraphs of 50 words (150,000 words), a comment on every 7th paragraph (every
// other one resolved), a suggestion on every 20th, 200 story-bible entries with attributes, beats,
// relations and images, 60 days of progress and a page setup.
Project makeLargeProject(const LargeProjectShape& shape = {});

// The large project with two chapters more at the end of its last part, for the editor's page: one
// of 2,000 paragraphs and one of 10, every fifth paragraph naming a story-bible entry.
struct ProjectWithEditorSections {
    Project project;
    std::string longSectionID;
    std::string shortSectionID;
};
ProjectWithEditorSections makeLargeProjectWithEditorSections();

// A library folder of `count` projects, each the large project cut to its first part (6 chapters,
// 600 paragraphs, 30,000 words, about 450 KB of file): what opening a real library costs.
void writeLibraryOfParts(const std::filesystem::path& root, int count);

// The nth identifier of a kind: the prefix, "_" and n written with the identifier alphabet, so
// that generated data compares equal from run to run.
std::string numberedID(std::string_view prefix, std::uint64_t n);

} // namespace vellory::testdata

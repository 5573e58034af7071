/*
 * Builds projects in memory from the inside out: blocks go into a chapter, and chapters into a
 * project. The caller picks the IDs and they are used as given, so they must be distinct wherever
 * a test looks something up by ID.
 */
#pragma once

#include "model/records/Project.h"

#include <string>
#include <vector>

namespace editortest {

// The project most of the editor tests open.
constexpr const char* projectID = "prj_aaaaaaaa";

inline vellory::Block makeBlock(
    std::string id, std::string text, vellory::BlockKind kind = vellory::BlockKind::paragraph)
{
    return vellory::Block {.id = std::move(id), .kind = kind, .text = std::move(text)};
}

inline vellory::Section makeChapter(std::string id, std::string title, std::vector<vellory::Block> blocks)
{
    return vellory::Section {.id = std::move(id),
        .title = std::move(title),
        .kind = vellory::SectionKind::chapter,
        .blocks = std::move(blocks)};
}

inline vellory::Project makeProject(std::string id, std::vector<vellory::Section> sections)
{
    vellory::Project made;
    made.id = std::move(id);
    // The title is the same for each project made here; set it on the result where it matters.
    made.title = "Harbour Lights";
    made.sections = std::move(sections);
    return made;
}

} // namespace editortest

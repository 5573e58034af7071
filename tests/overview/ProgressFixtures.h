/*
 * Builds projects holding an exact number of words and turns them into progress reports, so that a
 * test states its figures as plain arguments. Reports are counted from the fixed `today`, not from
 * the clock, so expected dates and day counts stay the same on each run.
 */
#pragma once

#include "model/records/Project.h"
#include "model/time/ProgressReport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pagestest {

// Friday 14 March 2025, the tests' today.
inline const vellory::CalendarDay today {2025, 3, 14};

// A project of that many words (one paragraph) with its target, deadline and daily records.
inline vellory::Project progressProject(std::int64_t words, std::optional<std::int64_t> target = std::nullopt,
    std::optional<vellory::CalendarDay> deadline = std::nullopt, std::vector<vellory::DayProgress> records = {},
    vellory::ProjectKind kind = vellory::ProjectKind::novel)
{
    std::string text;
    // A word takes two characters, its letter and a space, so the text grows without reallocating.
    text.reserve(static_cast<std::size_t>(words) * 2);
    for (std::int64_t word = 0; word < words; ++word)
        text += "w ";
    vellory::Project project;
    project.id = "prj_aaaaaaaa";
    project.kind = kind;
    project.wordTarget = target;
    project.deadline = deadline;
    project.sections = {vellory::Section {.id = "sec_aaaaaaaa",
        .kind = vellory::SectionKind::chapter,
        .blocks = {vellory::Block {.id = "blk_aaaaaaaa", .text = text}}}};
    project.progress = records;
    return project;
}

inline vellory::ProgressReport reportOf(const vellory::Project& project)
{
    return vellory::ProgressReport::build(project, today, 14);
}

} // namespace pagestest

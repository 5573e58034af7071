#pragma once

#include "core/EditorFont.h"
#include "model/records/CodexEntry.h"
#include "model/records/CowList.h"
#include "model/records/Section.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vellory {
class LibraryQueries;
class UserDefaults;
struct Project;
} // namespace vellory

namespace vellory::app {

// The editor settings the reading text is set with, as they stand when it is gathered.
struct ReadingSettings {
    bool highlightNames = true;
    EditorFont font = EditorFont::newYork;
    // The editor size in effect: 16 when unset, within 11…36.
    double fontSize = 16;

    static ReadingSettings from(const UserDefaults& defaults);

    friend bool operator==(const ReadingSettings&, const ReadingSettings&) = default;
};

// Everything the reading text of a section is made from, as a value that compares cheaply: the
// section with its subtree (sharing the project's storage), the story bible whose names are tinted,
// the pictures of the subtree's illustrations and the settings. Two documents are equal exactly
// when they make the same text, so an edit elsewhere in the project, or a comment, a status or a
// synopsis, leaves the shown text (and the reader's selection) alone.
struct ReadingDocument {
    std::string sectionID {};
    // Absent when the project has no such section: the text is empty.
    std::optional<Section> section {};
    CowList<CodexEntry> entries {};
    // Block identifier to the file of its picture, for the subtree's illustrations whose picture
    // lives in the library folder (the file may be missing).
    std::map<std::string, std::filesystem::path> pictures {};
    ReadingSettings settings {};

    static ReadingDocument gather(const Project& project, const std::string& sectionID,
        const LibraryQueries& store, const ReadingSettings& settings);

    friend bool operator==(const ReadingDocument& a, const ReadingDocument& b);
};

} // namespace vellory::app

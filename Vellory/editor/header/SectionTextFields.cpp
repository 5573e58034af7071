/*
 * Builds the typing-path descriptions of a section's title and synopsis, which differ only in the
 * member they reach and their key prefix. Reading and writing look the section up by its
 * identifier on each call, so no pointer into a project is held between them.
 */
#include "editor/header/SectionTextFields.h"

#include "model/tree/ProjectTree.h"
#include "model/tree/SectionWalker.h"

namespace vellory::app {

namespace {

TypedField sectionField(
    const std::string& projectID, const std::string& sectionID, std::string Section::*member, const char* key)
{
    return TypedField {
        projectID,
        key + sectionID,
        [sectionID, member](const Project& project) -> std::optional<std::string> {
            const auto section = findSection(project, sectionID);
            // A missing section gives nullopt, which stays distinct from a section whose text is
            // empty.
            return section ? std::optional((*section).*member) : std::nullopt;
        },
        [sectionID, member](Project& project, const std::string& text) {
            modifySection(project, sectionID, [&](Section& section) { section.*member = text; });
        },
        ChangeScope {.sectionID = sectionID},
    };
}

} // namespace

TypedField sectionTitleField(const std::string& projectID, const std::string& sectionID)
{
    // The prefix keeps this key apart from the synopsis key of the same section.
    return sectionField(projectID, sectionID, &Section::title, "section-title:");
}

TypedField sectionSynopsisField(const std::string& projectID, const std::string& sectionID)
{
    return sectionField(projectID, sectionID, &Section::synopsis, "section-synopsis:");
}

} // namespace vellory::app

/*
 * Turns the text of a project file into a Project and back. Both forms of reading share one
 * template, which parses the text and hands the document to readProject. Writing estimates the
 * length, reserves it in the writer and lets writeJSON fill it.
 */
#include "model/file/ProjectFile.h"

#include "model/file/JSONRecordError.h"
#include "model/file/RecordJSON.h"
#include "platform/json/JSONDocument.h"

#include <optional>

namespace vellory {

namespace {

template<class Text> Project readFrom(const Text& json)
{
    // Declared outside the try so that the handler covers parsing alone; what readProject throws
    // passes through unchanged.
    std::optional<JSONDocument> document;
    try {
        document.emplace(json);
    } catch (const JSONValue::ParseError& error) {
        throw JSONRecordError("The project file is not valid JSON: " + error.detail());
    }
    return readProject(*document);
}

// Roughly what the file takes: its texts and so many bytes of keys and layout per record. Reserved
// at once, the text is neither copied as it grows nor faulted in twice.
std::size_t estimatedBytes(const CowList<Section>& sections)
{
    std::size_t bytes = 0;
    for (const auto& section : sections) {
        // A section with a 10-byte title and one plain block of 1000 bytes counts 400 + 10 + 160 +
        // 1000 = 1570.
        bytes += 400 + section.title.size() + section.synopsis.size() + section.notes.size()
            + estimatedBytes(section.children);
        for (const auto& block : section.blocks) {
            bytes += 160 + block.text.size() + 260 * block.comments.size() + 380 * block.suggestions.size();
            for (const auto& comment : block.comments)
                bytes += comment.text.size();
            for (const auto& suggestion : block.suggestions)
                bytes += suggestion.originalText.size() + suggestion.proposedText.size();
        }
    }
    return bytes;
}

std::size_t estimatedBytes(const Project& project)
{
    std::size_t bytes = 4096 + project.synopsis.size() + project.styleGuide.size()
        + 120 * project.progress.size() + estimatedBytes(project.sections);
    for (const auto& entry : project.entries)
        bytes += 600 + entry.body.size() + entry.summary.size() + 200 * entry.attributes.size()
            + 160 * (entry.beats.size() + entry.relations.size() + entry.images.size());
    // An eighth is added as slack: 4096 becomes 4608.
    return bytes + bytes / 8;
}

} // namespace

Project ProjectFile::read(std::string_view json)
{
    return readFrom(json);
}

Project ProjectFile::read(const FileBytes& json)
{
    return readFrom(json);
}

std::string ProjectFile::write(const Project& project)
{
    std::string text;
    write(project, text);
    return text;
}

void ProjectFile::write(const Project& project, std::string& buffer)
{
    // The buffer lends its storage to the writer and gets it back from take. If writeJSON throws,
    // that last step is not reached, so the caller must not count on the buffer's former content.
    JSONTextWriter writer(JSONTextWriter::Layout::pretty, std::move(buffer));
    writer.reserve(estimatedBytes(project));
    writeJSON(writer, project);
    buffer = writer.take();
}

} // namespace vellory

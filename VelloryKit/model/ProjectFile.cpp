/*
 * Turns a project into indented JSON text and back, reporting text that is not JSON with the same
 * error type as the record readers.
 */
#include "model/ProjectFile.h"

#include "model/JSONRecordError.h"
#include "model/RecordJSON.h"
#include "platform/JSONDocument.h"

#include <optional>

namespace vellory {

Project ProjectFile::read(std::string_view json)
{
    // Declared outside the try block, so that only parse errors are translated here.
    std::optional<JSONDocument> document;
    try {
        document.emplace(json);
    } catch (const JSONValue::ParseError& error) {
        throw JSONRecordError("The project file is not valid JSON: " + error.detail());
    }
    return readProject(*document);
}

std::string ProjectFile::write(const Project& project)
{
    JSONTextWriter writer(JSONTextWriter::Layout::pretty);
    writeJSON(writer, project);
    return writer.take();
}

} // namespace vellory

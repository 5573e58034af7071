#include "model/ProjectFile.h"

#include "model/JSONRecordError.h"
#include "model/RecordJSON.h"

namespace vellory {

Project ProjectFile::read(std::string_view json)
{
    JSONValue document;
    try {
        document = JSONValue::parse(json);
    } catch (const JSONValue::ParseError& error) {
        throw JSONRecordError("The project file is not valid JSON: " + error.detail());
    }
    return recordFromJSON<Project>(document);
}

std::string ProjectFile::write(const Project& project)
{
    return toJSON(project).prettyText();
}

} // namespace vellory

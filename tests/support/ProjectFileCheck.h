#pragma once

#include "model/records/IDGen.h"
#include "model/file/JSONRecordError.h"
#include "model/file/ProjectFile.h"
#include "model/file/RecordJSON.h"
#include "platform/json/JSONValue.h"

#include <functional>
#include <string>
#include <string_view>

namespace vellory::testing {

namespace projectfilecheck {

// Parts of story-bible entries read without identifiers get new random ones; those are the same
// in any two readings once masked.
inline std::string withNewIDsMasked(std::string text)
{
    for (const std::string_view prefix : {"\"atr_", "\"bt_", "\"img_", "\"rel_"}) {
        for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
            const auto start = at + prefix.size();
            if (start + 9 > text.size() || text[start + 8] != '"')
                continue;
            if (text.substr(start, 8).find_first_not_of(IDGen::alphabet) == std::string::npos)
                text.replace(start, 8, 8, '*');
        }
    }
    return text;
}

// "records:" and the file written from them, or "error:" and the message.
inline std::string outcome(const std::function<Project()>& read)
{
    try {
        const Project project = read();
        try {
            return "records:" + ProjectFile::write(project);
        } catch (const JSONRecordError& error) {
            return "unwritable:" + error.message();
        }
    } catch (const JSONRecordError& error) {
        return "error:" + error.message();
    }
}

} // namespace projectfilecheck

// What is wrong with reading these bytes as a project file; empty when nothing is. The reader
// that walks the parser's document and the one that reads a JSONValue tree give the same records
// or the same error; whatever is read can be written; what is written reads back to the same
// records, which are written to the same bytes.
inline std::string checkProjectFile(std::string_view bytes)
{
    using namespace projectfilecheck;
    const auto direct = outcome([&] { return ProjectFile::read(bytes); });
    const auto throughTree = outcome([&] {
        JSONValue value;
        try {
            value = JSONValue::parse(bytes);
        } catch (const JSONValue::ParseError& error) {
            throw JSONRecordError("The project file is not valid JSON: " + error.detail());
        }
        return recordFromJSON<Project>(value);
    });
    if (withNewIDsMasked(direct) != withNewIDsMasked(throughTree))
        return "the two readers differ:\n" + direct + "\n---\n" + throughTree;
    if (direct.starts_with("unwritable:"))
        return "a file that reads cannot be written: " + direct;
    if (!direct.starts_with("records:"))
        return {};
    const std::string written = direct.substr(8);
    const auto again = outcome([&] { return ProjectFile::read(written); });
    if (again != direct)
        return "what was written does not read back the same:\n" + direct + "\n---\n" + again;
    return {};
}

} // namespace vellory::testing

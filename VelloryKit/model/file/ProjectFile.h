#pragma once

#include "model/records/Project.h"
#include "platform/files/FileBytes.h"

#include <string>
#include <string_view>

namespace vellory {

// The project file: one pretty-printed JSON object with sorted keys, unescaped slashes and dates
// in UTC with milliseconds. Reading is lenient about missing keys and strict about wrong ones: a
// missing or null key takes its default, a value of the wrong type or an unknown enumeration value
// makes the whole file unreadable (but for a block's shape, a section's layout and the art
// direction's shape, which fall back). Keys this program does not know are dropped.
// Nothing here touches the file system.
struct ProjectFile {
    // Throws JSONRecordError describing the first problem.
    static Project read(std::string_view json);
    // The same from bytes read from a file, parsed where they are.
    static Project read(const FileBytes& json);

    // Throws JSONRecordError for what the file cannot hold: a number that is not finite, a date
    // outside the years 0000 to 9999, sections nested deeper than Section::maximumDepth.
    static std::string write(const Project& project);
    // The same into the buffer, whose storage is reused from one write to the next.
    static void write(const Project& project, std::string& buffer);
};

} // namespace vellory

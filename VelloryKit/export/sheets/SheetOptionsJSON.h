#pragma once

#include "export/sheets/SheetOptions.h"
#include "model/file/RecordJSON.h"

namespace vellory {

// The saved form of the sheet options, inside the saved export options: the automatic choices
// (sheet size, signature size, collation marks) are left out while automatic.
JSONValue toJSON(const SheetOptions& options);

// Reads leniently, key by key: a missing, null, mistyped or unknown value takes that field's
// default. Throws JSONRecordError only for a value that is not an object.
template<> SheetOptions recordFromJSON<SheetOptions>(const JSONValue& value, std::string_view path);

} // namespace vellory

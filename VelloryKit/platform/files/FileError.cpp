/*
 * Turns an errno value into a thrown FileError whose sentence ends with the system's text for it.
 */
#include "platform/files/FileError.h"

namespace vellory {

void failWithFileError(const std::string& doing, const std::filesystem::path& path, int error)
{
    std::error_code code(error, std::generic_category());
    throw FileError(doing + " " + path.string() + ": " + code.message() + ".", path, code);
}

} // namespace vellory

#pragma once

#include "platform/Error.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace vellory {

// A file or folder operation that failed: the sentence names the path and the system's reason;
// the path and the error code stay available for callers that word it their own way.
class FileError : public Error {
public:
    FileError(std::string message, std::filesystem::path path, std::error_code code)
        : Error(std::move(message))
        , path_(std::move(path))
        , code_(code)
    {
    }

    const std::filesystem::path& path() const { return path_; }
    std::error_code code() const { return code_; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

// Throws the FileError of a failed system call: "<doing> <path>: <the system's reason>."
[[noreturn]] void failWithFileError(const std::string& doing, const std::filesystem::path& path, int error);

} // namespace vellory

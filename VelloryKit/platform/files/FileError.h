#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vellory {

// A file or folder operation that failed: the sentence names the path and the system's reason;
// the path and the error code stay available for callers that word it their own way.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, std::filesystem::path path, std::error_code code)
        : std::runtime_error(message)
        , path_(std::move(path))
        , code_(code)
    {
    }

    std::string message() const { return what(); }
    const std::filesystem::path& path() const { return path_; }
    std::error_code code() const { return code_; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

// Throws the FileError of a failed system call: "<doing> <path>: <the system's reason>."
[[noreturn]] void failWithFileError(const std::string& doing, const std::filesystem::path& path, int error);

} // namespace vellory

#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vellory {

// A record that could not be read from JSON, or written to it. The message names the key path of
// the first problem met, such as "sections[2].blocks[0].kind", and what was wrong there.
class JSONRecordError : public std::exception {
public:
    explicit JSONRecordError(std::string message)
        : message_(std::move(message))
    {
    }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace vellory

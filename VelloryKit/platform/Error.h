#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vellory {

// The base of the subsystems' errors (StoreError, ExportError, ToolError, JSONRecordError …): the
// sentence the author or the model is shown. Each subsystem's error adds the kind it tells its
// reasons apart by. Code that only reports a failure catches Error once; code that acts on the
// reason catches the subsystem's type and asks its kind().
class Error : public std::exception {
public:
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    explicit Error(std::string message)
        : message_(std::move(message))
    {
    }

private:
    std::string message_;
};

} // namespace vellory

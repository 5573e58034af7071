#pragma once

#include <exception>
#include <string>

namespace vellory {

// Why a tool call did not run or did not finish. The message is the sentence the client's model
// reads, so it says what to pass instead or which tool to call next.
class ToolError : public std::exception {
public:
    enum class Kind { unknownTool, invalidArguments, failed };

    // No tool has the name the client asked for.
    static ToolError unknownTool(std::string name);
    // The caller's arguments are wrong; the sentence says how.
    static ToolError invalidArguments(std::string sentence);
    // The arguments were acceptable but the work cannot be done.
    static ToolError failed(std::string sentence);

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    friend bool operator==(const ToolError& a, const ToolError& b)
    {
        return a.kind_ == b.kind_ && a.message_ == b.message_;
    }

private:
    ToolError(Kind kind, std::string message);

    Kind kind_;
    std::string message_;
};

} // namespace vellory

#pragma once

#include "platform/Error.h"

#include <string>

namespace vellory {

// Why a tool call did not run or did not finish. The message is the sentence the client's model
// reads, so it says what to pass instead or which tool to call next.
class ToolError : public Error {
public:
    enum class Kind { unknownTool, invalidArguments, failed };

    // No tool has the name the client asked for.
    static ToolError unknownTool(std::string name);
    // The caller's arguments are wrong; the sentence says how.
    static ToolError invalidArguments(std::string sentence);
    // The arguments were acceptable but the work cannot be done.
    static ToolError failed(std::string sentence);

    Kind kind() const { return kind_; }

    friend bool operator==(const ToolError& a, const ToolError& b)
    {
        return a.kind_ == b.kind_ && a.message() == b.message();
    }

private:
    ToolError(Kind kind, std::string message);

    Kind kind_;
};

} // namespace vellory

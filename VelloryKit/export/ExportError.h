#pragma once

#include "export/ExportFormat.h"

#include <exception>
#include <string>

namespace vellory {

// The one error of exporting; its message is the sentence shown to the author or the model.
class ExportError : public std::exception {
public:
    enum class Kind { noSuchSection, failed, cannotImpose, cancelled };

    static ExportError noSuchSection(std::string sectionID);
    static ExportError failed(ExportFormat format);
    // The sentence explains why the pages cannot go on sheets and what to do instead.
    static ExportError cannotImpose(std::string sentence);
    // The author or the program stopped the export before it was written; nothing was left behind.
    static ExportError cancelled();

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    // Equal by case and payload; the message follows from both.
    friend bool operator==(const ExportError& a, const ExportError& b)
    {
        return a.kind_ == b.kind_ && a.message_ == b.message_;
    }

private:
    ExportError(Kind kind, std::string message);

    Kind kind_;
    std::string message_;
};

} // namespace vellory

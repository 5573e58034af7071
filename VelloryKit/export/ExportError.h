#pragma once

#include "export/ExportFormat.h"
#include "platform/Error.h"

#include <string>

namespace vellory {

// The one error of exporting; its message is the sentence shown to the author or the model.
class ExportError : public Error {
public:
    enum class Kind { noSuchSection, failed, cannotImpose, cancelled, noRoomForText };

    static ExportError noSuchSection(std::string sectionID);
    static ExportError failed(ExportFormat format);
    // The sentence explains why the pages cannot go on sheets and what to do instead.
    static ExportError cannotImpose(std::string sentence);
    // The author or the program stopped the export before it was written; nothing was left behind.
    static ExportError cancelled();
    // The page's margins leave no text area at all.
    static ExportError noRoomForText();

    Kind kind() const { return kind_; }

    // Equal by case and payload; the message follows from both.
    friend bool operator==(const ExportError& a, const ExportError& b)
    {
        return a.kind_ == b.kind_ && a.message() == b.message();
    }

private:
    ExportError(Kind kind, std::string message);

    Kind kind_;
};

} // namespace vellory

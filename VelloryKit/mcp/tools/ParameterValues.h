#pragma once

#include <string>
#include <vector>

namespace vellory {

// The words the tools' enumeration parameters accept.
class ParameterValues {
public:
    // Each is the raw values of its enumeration in declaration order, so a tool offering the same
    // choice as another offers the same words in the same order.
    static std::vector<std::string> pictureShapeValues();
    static std::vector<std::string> blockKindValues();
    static std::vector<std::string> textPositionValues();
    static std::vector<std::string> sectionKindValues();
    static std::vector<std::string> sectionStatusValues();
    static std::vector<std::string> layoutKindValues();
    static std::vector<std::string> pageSizeValues();
    static std::vector<std::string> exportPresetValues();
    static std::vector<std::string> exportFontValues();
    static std::vector<std::string> lineSpacingValues();
    static std::vector<std::string> sheetSizeValues();
    static std::vector<std::string> duplexValues();
    static std::vector<std::string> projectKindValues();
    static std::vector<std::string> entryKindValues();
    static std::vector<std::string> exportFormatValues();
    static std::vector<std::string> valuePair(std::string first, std::string second);
};

} // namespace vellory

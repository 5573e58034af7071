#pragma once

#include "export/ExportDocument.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace vellory::writers {

// The element id of every section start, in document order. A section's identifier serves when it
// is an XML name without a colon and no earlier section has it; any other section gets a generated
// id that no section uses, so the markup stays valid and every link agrees with its target.
class SectionAnchors {
public:
    explicit SectionAnchors(const ExportDocument& document);
    explicit SectionAnchors(std::span<const ExportDocument::Item> items);

    // The id of the section start with this position among all section starts.
    const std::string& operator[](std::size_t ordinal) const { return anchors_[ordinal]; }

private:
    void add(const ExportDocument::Item& item);
    void generateMissing();

    std::vector<std::string> anchors_; // empty until generated for sections that need one
};

// Whether the text is a non-colonised XML name, as an XML id must be.
bool isXMLName(std::string_view text);

} // namespace vellory::writers

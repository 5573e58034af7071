#pragma once

#include "export/ExportDocument.h"
#include "export/ExportOptions.h"
#include "model/time/Instant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The book as an EPUB 3 publication: one content document per part, an optional title page, the
// pictures, one style sheet, the navigation document and the package document, in a ZIP container.
namespace vellory::EPUBRenderer {

struct NavEntry {
    std::int64_t level = 1; // 1 for a part
    std::string title; // with inline marks
    std::string href; // a content document, with "#" and a section's id for a section inside it
    friend bool operator==(const NavEntry&, const NavEntry&) = default;
};

// A content document of the spine: its manifest id and file name.
struct SpineEntry {
    std::string id;
    std::string href;
    friend bool operator==(const SpineEntry&, const SpineEntry&) = default;
};

// The bytes of the .epub file. The date stamps every entry and the package's modification date.
// Throws ExportError::failed only for a book too large for the container.
std::string render(const ExportDocument& document, const ExportOptions& options, Instant date);

// One XHTML content document around a body fragment.
std::string page(std::string_view title, std::string_view language, std::string_view body);

// The nested ordered lists of the navigation document.
std::string navigation(const std::vector<NavEntry>& entries);

// content.opf.
std::string packageDocument(
    const ExportDocument& document, const std::vector<SpineEntry>& spine, Instant date);

} // namespace vellory::EPUBRenderer

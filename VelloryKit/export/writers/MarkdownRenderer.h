#pragma once

#include "export/ExportDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellory::MarkdownRenderer {

// The book as Markdown, texts with their marks as written. Pictures are linked into the folder
// beside the file when one is named, else an illustration is written as its placeholder.
std::string render(
    const ExportDocument& document, std::optional<std::string_view> pictureFolder = std::nullopt);

} // namespace vellory::MarkdownRenderer

#pragma once

#include "export/ExportDocument.h"
#include "export/ExportOptions.h"
#include "model/time/Instant.h"
#include "model/records/PageSetup.h"

#include <optional>
#include <string>
#include <string_view>

// The book as a Word document (Office Open XML, transitional): content types, relationships, an
// optional header or footer, the pictures, the core properties, the style sheet and the body, in a
// ZIP container. Every item is one paragraph with a named style; pictures are sized to the page.
namespace vellory::DOCXRenderer {

// The bytes of the .docx file. Without a page setup the options' paper and margin are used; either
// is normalised first. Throws ExportError::failed only for a book too large for the container.
std::string render(const ExportDocument& document, const ExportOptions& options,
    const std::optional<PageSetup>& pageSetup, Instant date);

// word/document.xml on a normalised page setup.
std::string document(
    const ExportDocument& document, const ExportOptions& options, const PageSetup& pageSetup);

// word/styles.xml: the document defaults and the paragraph styles, scaled to the body size.
std::string styles(std::string_view language, const ExportOptions& options);

// The run font element of a family, and the size element of a base size in half-points scaled by
// the font scale.
std::string fonts(ExportFont font);
std::string fontSize(double halfPoints, double scale);

} // namespace vellory::DOCXRenderer

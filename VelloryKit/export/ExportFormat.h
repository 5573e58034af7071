/*
 * Defines the export formats with their raw names, titles and file extensions, and sorts them by
 * whether they have pages and typography.
 */
#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

enum class ExportFormat { markdown, plainText, html, docx, epub, pdf };

// These names are separate from the titles and extensions below: plain text is "plainText" here,
// "Plain text" as a title and "txt" as an extension.
template<> struct RawValues<ExportFormat> {
    static constexpr std::array<std::pair<ExportFormat, std::string_view>, 6> table {{
        {ExportFormat::markdown, "markdown"},
        {ExportFormat::plainText, "plainText"},
        {ExportFormat::html, "html"},
        {ExportFormat::docx, "docx"},
        {ExportFormat::epub, "epub"},
        {ExportFormat::pdf, "pdf"},
    }};
};

constexpr std::string_view title(ExportFormat format)
{
    switch (format) {
    case ExportFormat::markdown:
        return "Markdown";
    case ExportFormat::plainText:
        return "Plain text";
    case ExportFormat::html:
        return "HTML";
    case ExportFormat::docx:
        return "Word (.docx)";
    case ExportFormat::epub:
        return "EPUB";
    case ExportFormat::pdf:
        return "PDF";
    }
    return {};
}

// Returned without a dot, so whoever builds a file name has to add it.
constexpr std::string_view fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::markdown:
        return "md";
    case ExportFormat::plainText:
        return "txt";
    case ExportFormat::html:
        return "html";
    case ExportFormat::docx:
        return "docx";
    case ExportFormat::epub:
        return "epub";
    case ExportFormat::pdf:
        return "pdf";
    }
    return {};
}

// Laid out on pages: page size, margins, page numbers and running header take effect.
constexpr bool isPaged(ExportFormat format)
{
    // Names the formats that qualify, so a newly added one is not paged until it is listed here.
    return format == ExportFormat::docx || format == ExportFormat::pdf;
}

// Carries typography: fonts, size, spacing, paragraph style, justification.
constexpr bool isStyled(ExportFormat format)
{
    // Names the exceptions instead, so a newly added format counts as styled unless it is excluded
    // here.
    return format != ExportFormat::markdown && format != ExportFormat::plainText;
}

} // namespace vellory

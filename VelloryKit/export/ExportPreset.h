#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/file/RawValue.h"

#include <array>
#include <string_view>

namespace vellory {

// Typography and page looks the author can pick in one step.
enum class ExportPreset { standard, manuscript, paperback, largePrint };

template<> struct RawValues<ExportPreset> {
    static constexpr std::array<std::pair<ExportPreset, std::string_view>, 4> table {{
        {ExportPreset::standard, "standard"},
        {ExportPreset::manuscript, "manuscript"},
        {ExportPreset::paperback, "paperback"},
        {ExportPreset::largePrint, "large_print"},
    }};
};

constexpr std::string_view title(ExportPreset preset)
{
    switch (preset) {
    case ExportPreset::standard:
        return "Standard";
    case ExportPreset::manuscript:
        return "Manuscript submission";
    case ExportPreset::paperback:
        return "Paperback";
    case ExportPreset::largePrint:
        return "Large print";
    }
    return {};
}

// One line under the picker, saying what the preset sets.
constexpr std::string_view summary(ExportPreset preset)
{
    switch (preset) {
    case ExportPreset::standard:
        return "Times New Roman 12, spaced paragraphs.";
    case ExportPreset::manuscript:
        return "Times New Roman 12, double spaced, indented paragraphs, 25 mm margins, name and title in the "
               "header.";
    case ExportPreset::paperback:
        return "Palatino 11 on A5, indented and justified, 18 mm margins.";
    case ExportPreset::largePrint:
        return "Georgia 18, 1.5 line spacing, left aligned.";
    }
    return {};
}

// The look a new project of this kind starts with.
constexpr ExportPreset suggestedPreset(ProjectKind kind)
{
    return kind == ProjectKind::childrensBook ? ExportPreset::largePrint : ExportPreset::standard;
}

} // namespace vellory

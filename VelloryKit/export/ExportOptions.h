#pragma once

#include "export/ExportFont.h"
#include "export/ExportFormat.h"
#include "export/ExportLineSpacing.h"
#include "export/ExportParagraphStyle.h"
#include "export/ExportPreset.h"
#include "export/PageSize.h"
#include "export/sheets/PrintAs.h"
#include "export/sheets/SheetOptions.h"
#include "model/records/ClosedRange.h"
#include "platform/json/JSONValue.h"
#include "model/records/ManuscriptKinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class UserDefaults;

// Everything one export is asked to do: format, what goes in, typography, page and print form.
// The record takes values as given; callers that take input check them against the ranges.
struct ExportOptions {
    static constexpr ClosedRange<std::int64_t> fontSizeRange {8, 28};
    static constexpr ClosedRange<double> marginRange {5, 60};

    ExportFormat format = ExportFormat::markdown;
    // Export only this section with its subsections; none exports the whole project.
    std::optional<std::string> sectionID {};
    bool titlePage = true;
    bool includeSynopses = false;
    bool includeIllustrations = true;
    bool includeNotes = false;
    // The paper of paged formats when the project has no page setup.
    PageSize pageSize = localePageSizeDefault();
    double marginMM = 25;
    ExportFont font = ExportFont::timesNewRoman;
    // None: headings are set in the body font.
    std::optional<ExportFont> headingFont {};
    std::int64_t fontSize = 12; // points; headings keep their proportion to it
    ExportLineSpacing lineSpacing = ExportLineSpacing::standard;
    ExportParagraphStyle paragraphStyle = ExportParagraphStyle::spaced;
    bool justified = false;
    bool pageNumbers = true;
    // The last word of the author's name and the title at the top of paged formats.
    bool runningHeader = false;
    // Parts, chapters and the other page-opening kinds of section start on a new page.
    bool pageBreaks = true;
    PrintAs printAs = PrintAs::pages;
    SheetOptions sheets {};

    // The options a project of this kind starts with: the table's defaults, with the kind's
    // suggested preset applied.
    static ExportOptions defaults(ProjectKind kind);

    // The options saved for the project, else its kind's defaults; never fails.
    static ExportOptions load(std::string_view projectID, ProjectKind kind, const UserDefaults& userDefaults);
    // Keeps the options for the project; options that cannot be written as JSON are not kept.
    void save(std::string_view projectID, UserDefaults& userDefaults) const;

    // The user-defaults key of a project's saved options.
    static std::string userDefaultsKey(std::string_view projectID);

    // Sets the preset's typography and page values; content, format and print form stay.
    void apply(ExportPreset preset);
    // The first preset (in their order) that applying would leave these options unchanged.
    std::optional<ExportPreset> matchingPreset() const;

    // The saved form: every field, with sectionID and headingFont left out when none.
    JSONValue json() const;
    // Reads a saved form key by key: enumerations that name no case fall back, a value of the
    // wrong type makes the whole record unreadable (none).
    static std::optional<ExportOptions> fromSavedJSON(const JSONValue& value);

    friend bool operator==(const ExportOptions&, const ExportOptions&) = default;
};

} // namespace vellory

#pragma once

#include "core/SidebarItem.h"
#include "export/ExportOptions.h"
#include "model/records/PageSetup.h"
#include "model/records/Project.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// What the export sheet edits, as one plain value: copies of the project and of the open section
// taken when the sheet opens, and the options and page setup the author is choosing. Nothing of it
// reaches the user defaults or the project while the sheet is open.
struct ExportSheetState {
    Project project;
    // The section open in the editor when the sheet opened, if it is still in the project.
    std::optional<Section> section;
    ExportOptions options;
    PageSetup page;
    // Export only `section` with its subsections.
    bool sectionOnly = false;
    // The message of the last failed export.
    std::optional<QString> error;
    // The preview of a PDF printed on sheets: the plan's summary and its notes, or a failure as the
    // summary alone. None while there is nothing to show.
    struct SheetPlanText {
        QString summary;
        QStringList notes;

        friend bool operator==(const SheetPlanText&, const SheetPlanText&) = default;
    };
    std::optional<SheetPlanText> sheetPlan;
    // What collation marks left automatic come to, after the latest plan.
    bool marksByDefault = true;
    // The report of text cut in the last export.
    std::optional<QString> overflowNote;

    // The saved options (or the kind's defaults) and the effective page setup of the project; the
    // scope starts as the open section when the saved options name any section.
    static ExportSheetState make(
        const Project& project, const std::optional<SidebarItem>& selection, const UserDefaults& defaults);

    // What the sheet plan depends on: a new plan is made whenever it changes.
    struct PlanInput {
        ExportOptions options;
        PageSetup page;
        bool sectionOnly = false;

        friend bool operator==(const PlanInput&, const PlanInput&) = default;
    };
    PlanInput planInput() const { return {options, page, sectionOnly}; }

    // The section the export is limited to, none for the whole project.
    std::optional<std::string> exportSectionID() const;
    // The pending suggestions the export leaves out, in the chosen scope.
    std::int64_t pendingSuggestionCount() const;
    // The preset the options and page match, none when the author's own choices match none.
    std::optional<ExportPreset> currentPreset() const;
    // Sets the preset's typography, its margin on all four sides of the page and, for a paperback,
    // the A5 trim.
    void applyPreset(ExportPreset preset);
};

// "Only “Chapter”" for the scope picker.
QString sectionOnlyTitle(const Section& section);
// The note under the form on suggestions the export leaves out; empty for none.
QString pendingSuggestionNote(std::int64_t count);
// What the Illustrations toggle does in the format.
QString illustrationsHelp(ExportFormat format);
// The reminder of the book settings a PDF follows that are set elsewhere; empty when there is
// nothing to say (no facing pages, no bleed, or not a PDF).
QString bookNote(const PageSetup& page, ExportFormat format);

} // namespace vellory::app

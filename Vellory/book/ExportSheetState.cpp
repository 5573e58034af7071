/*
 * Builds and edits the value behind the export form, and words the notes shown with it. make fills
 * it from the saved options and the effective page setup. From then on applyPreset writes a preset
 * into options and page, and currentPreset reads both back to find the preset they match. The
 * margin lives in both places, so these two translate between the four sides in page.margins and
 * the single options.marginMM.
 */
#include "book/ExportSheetState.h"

#include "export/EffectivePageSetup.h"
#include "export/ExportPageSetup.h"
#include "export/Exporter.h"
#include "model/tree/ProjectTree.h"
#include "widgets/QtText.h"

#include <QLocale>
#include <QStringList>

namespace vellory::app {

ExportSheetState ExportSheetState::make(
    const Project& project, const std::optional<SidebarItem>& selection, const UserDefaults& defaults)
{
    ExportSheetState state {
        .project = project,
        .section = selection && selection->isSection() ? findSection(project, selection->id) : std::nullopt,
        .options = ExportOptions::load(project.id, project.kind, defaults),
        .page = effectivePageSetup(defaults, project),
        .sectionOnly = false,
        .error = std::nullopt,
        .sheetPlan = std::nullopt,
        .marksByDefault = true,
        .overflowNote = std::nullopt,
    };
    // With no section open the scope falls back to the whole project, even when the saved options
    // name a section.
    state.sectionOnly = state.options.sectionID.has_value() && state.section.has_value();
    return state;
}

std::optional<std::string> ExportSheetState::exportSectionID() const
{
    if (sectionOnly && section)
        return section->id;
    return std::nullopt;
}

std::int64_t ExportSheetState::pendingSuggestionCount() const
{
    return Exporter::pendingSuggestionCount(project, exportSectionID());
}

std::optional<ExportPreset> ExportSheetState::currentPreset() const
{
    // Works on a copy, so asking for the preset never changes the options. A trim without a
    // matching page size leaves the copy's page size as it was.
    auto copy = options;
    if (const auto size = pageSizeFromTrimSize(page.trim))
        copy.pageSize = *size;
    const auto& margins = page.margins;
    const bool equal
        = margins.top == margins.bottom && margins.top == margins.inside && margins.top == margins.outside;
    // The options hold a single margin. Sides of 20, 20, 20, 20 give 20; 20, 20, 25, 20 give -1,
    // which no real margin can be.
    copy.marginMM = equal ? margins.top : -1;
    const auto preset = copy.matchingPreset();
    // applyPreset also sets the trim to A5 for a paperback, so the same options on another trim do
    // not count as that preset.
    if (preset == ExportPreset::paperback && !(page.trim == TrimSize::a5))
        return std::nullopt;
    return preset;
}

void ExportSheetState::applyPreset(ExportPreset preset)
{
    options.apply(preset);
    // Read after apply, which brings in the preset's margin; read earlier it would be the old one.
    const double margin = options.marginMM;
    page.margins = Margins {.top = margin, .bottom = margin, .inside = margin, .outside = margin};
    if (preset == ExportPreset::paperback)
        page.trim = TrimSize::a5;
}

QString sectionOnlyTitle(const Section& section)
{
    return QStringLiteral("Only \u201C%1\u201D").arg(qtText(section.displayTitle()));
}

QString pendingSuggestionNote(std::int64_t count)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return QStringLiteral("1 suggestion is still pending. It is left out: the text is exported as it stands.");
    return QStringLiteral(
        "%1 suggestions are still pending. They are left out: the text is exported as it stands.")
        .arg(QString::number(count));
}

QString illustrationsHelp(ExportFormat format)
{
    switch (format) {
    case ExportFormat::plainText:
        return QStringLiteral("Plain text cannot hold pictures, so illustrations appear as their briefs.");
    case ExportFormat::markdown:
        return QStringLiteral(
            "Pictures go into a folder beside the file. An illustration without a picture appears as its brief.");
    default:
        return QStringLiteral(
            "Pictures are placed in the file. An illustration without a picture appears as its brief.");
    }
}

QString bookNote(const PageSetup& page, ExportFormat format)
{
    if (format != ExportFormat::pdf)
        return {};
    QStringList parts;
    if (page.facingPages)
        parts << QStringLiteral("Facing pages");
    // The shortest form drops needless zeros and follows the default locale: 3 shows as "3", 3.5
    // as "3.5" or "3,5".
    if (page.bleedMM > 0)
        parts << QLocale().toString(page.bleedMM, 'g', QLocale::FloatingPointShortest)
                + QStringLiteral(" mm bleed");
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral(", ")) + QStringLiteral(", set for the book on the Overview page.");
}

} // namespace vellory::app

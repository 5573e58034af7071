/*
 * Turns page plans, their failures and cut text into the sentences and settings that a view shows.
 * A finished plan gives a preview and a default for the marks, a failed one gives its message
 * alone, and an export that cut text gives a report naming the sections. The functions keep no
 * state, so they can be called in any order.
 */
#include "book/SheetPlanText.h"

#include "model/tree/ProjectTree.h"
#include "widgets/QtText.h"

#include <QStringList>

namespace vellory::app {

SheetPlanOutcome sheetPlanOutcome(const PagePlan& plan)
{
    SheetPlanOutcome outcome;
    // Set before the early return, so a plan without sheets still carries false and not none. One
    // signature gives false, two give true.
    outcome.marksByDefault = plan.sheets && plan.sheets->signatures.size() >= 2;
    if (!plan.sheets)
        return outcome;
    ExportSheetState::SheetPlanText text {.summary = qtText(plan.sheets->summary()), .notes = {}};
    for (const std::string& warning : plan.sheets->warnings)
        text.notes << qtText(warning);
    if (!plan.overflow.empty())
        text.notes << overflowWarning(plan.overflow.size());
    outcome.text = std::move(text);
    return outcome;
}

SheetPlanOutcome sheetPlanFailure(const std::string& message)
{
    return {ExportSheetState::SheetPlanText {.summary = qtText(message), .notes = {}}, std::nullopt};
}

QString overflowWarning(std::size_t sections)
{
    return QString::number(sections)
        + (sections == 1 ? QStringLiteral(" section has") : QStringLiteral(" sections have"))
        + QStringLiteral(" text too long for its page, which will be cut.");
}

QString overflowReport(const Project& project, const std::vector<PagePlan::Overflow>& overflow)
{
    QStringList labels;
    for (const PagePlan::Overflow& entry : overflow) {
        const auto section = findSection(project, entry.sectionID);
        const QString title = section ? qtText(section->displayTitle()) : QStringLiteral("A section");
        // All three values go into one arg call, so a title that itself contains "%2" is not taken
        // for a placeholder. An entry with 1 reads "(1 line over)", one with 3 "(3 lines over)".
        labels << QStringLiteral("%1 (%2 %3 over)")
                      .arg(title, QString::number(entry.linesOver),
                          entry.linesOver == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
    }
    return QStringLiteral("Saved. Some text is too long for its page even set smaller, and the end was cut: ")
        + labels.join(QStringLiteral(", "))
        + QStringLiteral(". Shorten it, or set those sections to flowing text, and export again.");
}

} // namespace vellory::app

/*
 * Prints the progress report of a project file for a given day. run checks the options first, then
 * reads the project, has ProgressReport build the report and passes it to reportJSON. The day
 * comes from the command line and not from the clock, so the same file and options can be reported
 * on again at a later date. Failures found on the way are thrown as BadArgument and leave through
 * reportingBadInput.
 */
#include "tools/Devtool.h"
#include "VerbArguments.h"
#include "model/file/JSONRecordError.h"
#include "model/time/ProgressReport.h"
#include "model/file/ProjectFile.h"
#include "model/file/RecordJSON.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace vellory::devtool {
namespace {

// An empty file inserts nothing and makes the string stream fail, yet str() still returns an empty
// text, which is left for ProjectFile::read to judge.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BadArgument("Cannot open " + path + ".");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A missing value becomes null, so its key stays in the report. The type is chosen with if
// constexpr because just the branch that fits T is compiled: a day goes through toJSON, other
// values straight into a JSONValue.
template<class T> JSONValue optionalJSON(const std::optional<T>& value)
{
    if (!value)
        return nullptr;
    if constexpr (std::is_same_v<T, CalendarDay>)
        return toJSON(*value);
    else
        return JSONValue(*value);
}

JSONValue reportJSON(const ProgressReport& report)
{
    JSONValue::Array history;
    for (const ProgressReport::Day& day : report.history)
        history.push_back(
            JSONValue::Object {{"day", toJSON(day.day)}, {"net", day.net}, {"words", day.words}});
    return JSONValue::Object {
        {"today", toJSON(report.today)},
        {"words", report.words},
        {"target", optionalJSON(report.target)},
        {"deadline", optionalJSON(report.deadline)},
        {"startOfToday", report.startOfToday},
        {"wordsToday", report.wordsToday()},
        {"history", std::move(history)},
        {"recentAverage", report.recentAverage},
        {"remaining", report.remaining()},
        {"fraction", optionalJSON(report.fraction())},
        {"reachedTarget", report.reachedTarget()},
        {"daysLeft", optionalJSON(report.daysLeft())},
        {"isPastDeadline", report.isPastDeadline()},
        {"wordsPerDayNeeded", optionalJSON(report.wordsPerDayNeeded())},
        {"projectedFinish", optionalJSON(report.projectedFinish())},
    };
}

int run(std::span<char*> arguments)
{
    if (arguments.empty())
        throw BadArgument("Name the project file.");
    const std::string path = arguments[0];
    const auto options = namedArguments(arguments.subspan(1), {"--today", "--days"});
    const std::string& todayText = required(options, "--today");
    const std::optional<CalendarDay> today = CalendarDay::parse(todayText);
    if (!today)
        throw BadArgument("--today must be a day in the form YYYY-MM-DD, not \"" + todayText + "\".");
    // Both ends count: 0 days is accepted, and so is maximumDays itself.
    const std::int64_t days
        = wholeNumber("--days", required(options, "--days"), 0, ProgressReport::maximumDays);

    // Declared outside the try so that just the reading is guarded. An error thrown while the
    // report is built is then not passed off as an unreadable file.
    Project project;
    try {
        project = ProjectFile::read(fileText(path));
    } catch (const JSONRecordError& error) {
        throw BadArgument(path + " cannot be read: " + error.message());
    }
    std::cout << reportJSON(ProgressReport::build(project, *today, days)).prettyText() << '\n';
    return 0;
}

} // namespace

int progress(std::span<char*> arguments)
{
    return reportingBadInput(run, arguments);
}

} // namespace vellory::devtool

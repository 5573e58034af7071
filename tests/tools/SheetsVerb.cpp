/*
 * Turns a page count, a trim and optional settings from the command line into a sheet plan and
 * prints that plan as JSON. run collects the named options, trimNamed and optionsFrom convert
 * their text, SheetPlan::plan does the computing and planJSON shapes the answer. Text that cannot
 * be read leaves as BadArgument for reportingBadInput, while run catches an ExportError itself;
 * both ways end in status 1 and a message on standard error.
 */
#include "tools/Devtool.h"
#include "VerbArguments.h"
#include "export/ExportError.h"
#include "export/sheets/SheetOptionsJSON.h"
#include "export/sheets/SheetPlan.h"
#include "model/file/JSONRecordError.h"
#include "model/records/PageSetupRules.h"

#include <charconv>
#include <iostream>

namespace vellory::devtool {
namespace {

double millimetres(std::string_view text, const std::string& whole)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "210mm". Empty text already fails with an error code.
    if (error != std::errc {} || end != text.data() + text.size()
        || !PageSetupBounds::trimSide.contains(value))
        throw BadArgument(
            "--trim must be a4, a5, letter or WIDTHxHEIGHT in millimetres from 50 to 500, not \"" + whole
            + "\".");
    return value;
}

// A named trim, or a custom one given as WIDTHxHEIGHT in millimetres.
TrimSize trimNamed(const std::string& name)
{
    if (name == "a4")
        return TrimSize::a4;
    if (name == "a5")
        return TrimSize::a5;
    if (name == "letter")
        return TrimSize::letter;
    const auto cross = name.find('x');
    const std::string_view text = name;
    // "148x210" has its cross at 3 and gives "148" and "210". Without a cross the second half is
    // an empty view, which millimetres refuses; npos + 1 would wrap to 0 and take the whole text
    // again, making "200" a square of 200 by 200. Both halves carry the full name, so the message
    // quotes what was typed.
    return TrimSize::custom(millimetres(text.substr(0, cross), name),
        millimetres(cross == std::string::npos ? std::string_view {} : text.substr(cross + 1), name));
}

SheetOptions optionsFrom(const std::string& text)
{
    // Both failures become BadArgument, so run's handler for ExportError does not see them.
    try {
        return recordFromJSON<SheetOptions>(JSONValue::parse(text), "--options");
    } catch (const JSONValue::ParseError& error) {
        throw BadArgument("--options is not valid JSON: " + error.detail());
    } catch (const JSONRecordError& error) {
        throw BadArgument(error.message());
    }
}

JSONValue planJSON(const SheetPlan& plan)
{
    JSONValue::Array signatures;
    for (const SheetPlan::Signature& signature : plan.signatures)
        signatures.push_back(JSONValue::Object {
            {"number", signature.number},
            {"sheets", signature.sheets},
            {"firstPage", signature.firstPage},
            {"lastPage", signature.lastPage()},
            {"firstSheet", signature.firstSheet},
        });
    JSONValue::Array warnings(plan.warnings.begin(), plan.warnings.end());
    return JSONValue::Object {
        {"summary", plan.summary()},
        {"sheetSize", JSONValue(rawValue(plan.sheetSize))},
        {"binding", JSONValue(rawValue(plan.binding))},
        {"duplex", JSONValue(rawValue(plan.duplex))},
        {"bookPages", plan.bookPages},
        {"signatures", std::move(signatures)},
        {"sheetCount", plan.sheetCount()},
        {"blankPages", plan.blankPages()},
        {"collationMarks", plan.collationMarks},
        {"instructions", plan.instructions},
        {"creepPerSheetMM", plan.creepPerSheetMM},
        {"warnings", std::move(warnings)},
    };
}

int run(std::span<char*> arguments)
{
    const auto options = namedArguments(arguments, {"--pages", "--trim", "--options"});
    // Far beyond any book, and small enough that the plan's lists stay small.
    const std::int64_t pages = wholeNumber("--pages", required(options, "--pages"), 0, 100000);
    PageSetup page;
    page.trim = trimNamed(required(options, "--trim"));
    const auto sheetOptions = options.find("--options");
    try {
        const SheetPlan plan = SheetPlan::plan(pages, page,
            sheetOptions == options.end() ? SheetOptions {} : optionsFrom(sheetOptions->second), false);
        std::cout << planJSON(plan).prettyText() << '\n';
        return 0;
    } catch (const ExportError& refusal) {
        std::cerr << "vellory-devtool: " << refusal.message() << '\n';
        return 1;
    }
}

} // namespace

int sheets(std::span<char*> arguments)
{
    return reportingBadInput(run, arguments);
}

} // namespace vellory::devtool

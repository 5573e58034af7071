/*
 * Pins the exact messages a tool call gets for bad arguments, at two levels. The validator
 * compares a whole JSON value with a list of parameters and throws a ToolError for the first
 * problem, giving a path such as beats[2].text for nested values. The accessors then read single
 * values from an object and have rules of their own, which the last test runs without validating
 * first. Both helpers turn the outcome into a string, with "passes" for no error, so that cases
 * fit in a table.
 */
#include "ToolsTestSupport.h"
#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/Param.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolArguments.h"
#include "mcp/tools/ToolKit.h"

namespace toolstest {
namespace {

// Every type of parameter, nested ones included.
const std::vector<Param>& everyKindOfParam()
{
    // The order matters: messages list the valid arguments in the order given here. Only name is
    // required, since the others pass false, so a case about another parameter has to supply name
    // or it fails on that first.
    static const std::vector<Param> params {
        {"name", ParamType::string(), "A name."},
        {"count", ParamType::integer(), "A count.", false},
        {"ratio", ParamType::number(), "A ratio.", false},
        {"flag", ParamType::boolean(), "A flag.", false},
        {"format", ParamType::enumeration(ParameterValues::exportFormatValues()), "A format.", false},
        {"tags", ParamType::array(ParamType::string()), "Tags.", false},
        {"beats", ParamType::array(ArgumentRules::beatItemType()), "Beats.", false},
        {"where", ParamType::object({{"x", ParamType::integer(), "X."}}), "A place.", false},
    };
    return params;
}

// Returns the message of the refusal, or "passes". The kind is checked here for every refusal, so
// the tables hold only texts. Only ToolError is caught: JSON that does not parse fails the test
// instead of passing for a refusal.
std::string checkMessage(const std::string& arguments, const std::vector<Param>& params = everyKindOfParam())
{
    try {
        ToolArguments::validate(JSONValue::parse(arguments), params);
    } catch (const ToolError& error) {
        EXPECT_EQ(error.kind(), ToolError::Kind::invalidArguments);
        return error.message();
    }
    return "passes";
}

TEST(ArgumentChecks, MessagesNameTheArgumentAndWhatWasExpected)
{
    // Has to follow the order of everyKindOfParam, not the alphabet.
    const std::string valid = "Valid arguments: name, count, ratio, flag, format, tags, beats, where.";
    const std::pair<std::string, std::string> cases[] = {
        {"[]", "Arguments must be a JSON object, not an array."},
        {"null", "Arguments must be a JSON object, not null."},
        {"\"x\"", "Arguments must be a JSON object, not a string."},
        {"true", "Arguments must be a JSON object, not a boolean."},
        {"3", "Arguments must be a JSON object, not a number."},
        // Unknown keys come first, the first in plain string order.
        {R"({"zeta": 1, "alpha": 2})", "Unknown argument 'alpha'. " + valid},
        {R"({"Name": "n"})", "Unknown argument 'Name'. " + valid},
        {"{}", "Missing required argument 'name'."},
        {R"({"name": null})", "Missing required argument 'name'."},
        {R"({"name": 5})", "Argument 'name' must be a string, not a number."},
        {R"({"name": "n", "count": null, "ratio": null, "tags": null})", "passes"},
        {R"({"name": "n", "count": 3.0})", "passes"},
        {R"({"name": "n", "count": -8999999999999999})", "passes"},
        {R"({"name": "n", "count": 3.5})", "Argument 'count' must be an integer, not a number."},
        {R"({"name": "n", "count": 9e15})", "Argument 'count' must be an integer, not a number."},
        {R"({"name": "n", "count": -9e15})", "Argument 'count' must be an integer, not a number."},
        {R"({"name": "n", "count": 1e300})", "Argument 'count' must be an integer, not a number."},
        {R"({"name": "n", "count": "3"})", "Argument 'count' must be an integer, not a string."},
        {R"({"name": "n", "ratio": 0.25})", "passes"},
        {R"({"name": "n", "ratio": [1]})", "Argument 'ratio' must be a number, not an array."},
        {R"({"name": "n", "flag": 1})", "Argument 'flag' must be true or false, not a number."},
        {R"({"name": "n", "flag": false})", "passes"},
        {R"({"name": "n", "format": "plainText"})", "passes"},
        {R"({"name": "n", "format": 7})",
            "Argument 'format' must be one of markdown, plainText, html, docx, epub, pdf, not a number."},
        {R"({"name": "n", "format": "PlainText"})",
            "Argument 'format' must be one of markdown, plainText, html, docx, epub, pdf; got 'PlainText'."},
        {R"({"name": "n", "tags": ["a", 5]})", "Argument 'tags[1]' must be a string, not a number."},
        {R"({"name": "n", "tags": ["a", "b", null]})", "Argument 'tags[2]' must be a string, not null."},
        {R"({"name": "n", "tags": {}})", "Argument 'tags' must be an array, not an object."},
        {R"({"name": "n", "beats": [{"text": "a"}, {"text": "b", "section_id": null}, {"id": "bt_x"}]})",
            "Missing required argument 'beats[2].text'."},
        {R"({"name": "n", "beats": [{"text": "a", "colour": 1}]})",
            "Unknown argument 'beats[0].colour'. Valid arguments: text, section_id, id."},
        {R"({"name": "n", "beats": ["a"]})", "Argument 'beats[0]' must be an object, not a string."},
        {R"({"name": "n", "where": {"x": "1"}})", "Argument 'where.x' must be an integer, not a string."},
        {R"({"name": "n", "where": 5})", "Argument 'where' must be an object, not a number."},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(checkMessage(arguments), expected) << arguments;
}

TEST(ArgumentChecks, AToolWithoutParamsTakesNoArguments)
{
    // With no parameters to list, the message says "none" rather than ending after the colon.
    EXPECT_EQ(checkMessage(R"({"x": 1})", {}), "Unknown argument 'x'. Valid arguments: none.");
    EXPECT_EQ(checkMessage("{}", {}), "passes");
}

TEST(ArgumentChecks, AWholeNumberJustBelowTheLimitIsAnInteger)
{
    // 9e15 - 1 is exact in a double; the limit is 9e15, not 2 to the power 53.
    EXPECT_EQ(checkMessage(R"({"name": "n", "count": 8999999999999999})"), "passes");
    // This is 2 to the power 53. A double holds it exactly, but it lies above 9e15 and so is
    // refused.
    EXPECT_EQ(checkMessage(R"({"name": "n", "count": 9007199254740992})"),
        "Argument 'count' must be an integer, not a number.");
}

// Runs one accessor on arguments that were never validated, which shows what the accessor does
// alone with a value of the wrong type. The text must be a JSON object, because the result of
// objectValue is dereferenced unchecked. The parsed value is a named local, so the object lives
// until read has returned.
std::string accessorMessage(
    const std::function<void(const ToolArguments&)>& read, const std::string& arguments)
{
    const JSONValue value = JSONValue::parse(arguments);
    try {
        read(ToolArguments(*value.objectValue()));
    } catch (const ToolError& error) {
        return error.message();
    }
    return "passes";
}

TEST(ArgumentChecks, SharedAccessorsReadStringsStrictly)
{
    const auto required = [](const ToolArguments& a) { a.requiredString("query"); };
    const auto nonEmpty = [](const ToolArguments& a) { a.nonEmptyString("query"); };
    // A number counts as missing here, where the validator would say that it must be a string.
    EXPECT_EQ(accessorMessage(required, R"({"query": 5})"), "Missing required argument 'query'.");
    EXPECT_EQ(accessorMessage(required, R"({"query": null})"), "Missing required argument 'query'.");
    EXPECT_EQ(accessorMessage(required, R"({"query": ""})"), "passes");
    // The raw literal leaves the escapes to the JSON parser. All the characters are white space,
    // the line separator U+2028 included, so nothing is left after trimming.
    EXPECT_EQ(
        accessorMessage(nonEmpty, R"({"query": " \n\t\u2028 "})"), "Argument 'query' must not be empty.");

    const JSONValue value
        = JSONValue::parse(R"({"query": "  Mara \n", "names": ["a", 1, "b", null], "n": "x"})");
    const ToolArguments arguments(*value.objectValue());
    // The accessor returns the trimmed text, not just a verdict on it.
    EXPECT_EQ(arguments.nonEmptyString("query"), "Mara");
    // Items that are not strings are skipped without an error: 1 and null go, a and b keep their
    // order.
    EXPECT_EQ(arguments.stringList("names"), (std::vector<std::string> {"a", "b"}));
    // A lone string is not taken as a list of one. It gives no value, the same as an absent key,
    // so a caller can tell both from an empty list.
    EXPECT_EQ(arguments.stringList("n"), std::nullopt);
    EXPECT_EQ(arguments.stringList("absent"), std::nullopt);
}

} // namespace
} // namespace toolstest

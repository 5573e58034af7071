/*
 * Checks the JSON schemas that the tools publish for their arguments, and the word lists that
 * ParameterValues offers. Whole schemas are compared as compact text with golden files and then
 * walked recursively by expectClosedObjects, so a golden file that records an open object still
 * fails. Small parameter lists built by hand spell out what Param::objectSchema writes for
 * optional and required parameters. The golden file tests use the ToolsTest fixture; the others
 * run without it.
 */
#include "ToolsTestSupport.h"
#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolKit.h"

namespace toolstest {
namespace {

// Every object schema closes its members and lists required ones only when there are some.
void expectClosedObjects(const JSONValue& schema, const std::string& where)
{
    // The pointers are not checked, so each schema node must be an object with a string type; a
    // node without one makes at() throw, which fails the test.
    const JSONValue::Object& members = *schema.objectValue();
    const std::string type = *members.at("type").stringValue();
    if (type == "object") {
        EXPECT_EQ(members.at("additionalProperties"), JSONValue(false)) << where;
        if (const auto required = members.find("required"); required != members.end()) {
            EXPECT_FALSE(required->second.arrayValue()->empty()) << where;
        }
        // The path grows with the nesting, so an open object in the list that append_blocks takes
        // is reported as append_blocks.blocks[].
        for (const auto& [name, property] : *members.at("properties").objectValue())
            expectClosedObjects(property, where + "." + name);
    } else if (type == "array") {
        expectClosedObjects(members.at("items"), where + "[]");
    }
}

class InputSchemas : public ToolsTest { };

TEST_F(InputSchemas, EveryToolsSchemaMatchesItsGoldenFile)
{
    for (const Tool& tool : registry->tools()) {
        const JSONValue schema = tool.inputSchema();
        // compactText ends without a line break and the golden files end with one, so it is added
        // here.
        expectGolden("schemas/" + tool.name + ".json", schema.compactText() + "\n");
        expectClosedObjects(schema, tool.name);
    }
}

TEST_F(InputSchemas, SharedElementTypesAreClosedObjects)
{
    // The table holds addresses, which works because the accessors return references to types that
    // outlive it.
    const std::pair<std::string, const ParamType*> types[] = {
        {"block-item", &ArgumentRules::blockItemType()},
        {"attribute-item", &ArgumentRules::attributeItemType()},
        {"beat-item", &ArgumentRules::beatItemType()},
    };
    for (const auto& [name, type] : types) {
        expectGolden("schemas/" + name + ".json", type->schema().compactText() + "\n");
        expectClosedObjects(type->schema(), name);
    }
}

TEST(InputSchema, OnlyRequiredParamsAreListedAsRequired)
{
    // The trailing false marks a parameter as optional. With nothing required, the "required" key
    // is left out altogether, not written as an empty list.
    const std::vector<Param> optional {{"a", ParamType::string(), "A.", false}};
    EXPECT_EQ(Param::objectSchema(optional).compactText(),
        R"({"additionalProperties":false,"properties":{"a":{"description":"A.","type":"string"}},"type":"object"})");
    const std::vector<Param> mixed {
        {"b", ParamType::boolean(), "B.", false},
        {"z", ParamType::array(ParamType::enumeration({"y", "x"})), "Z."},
        {"a", ParamType::number(), "A."},
    };
    // Two orders meet here: the properties come out sorted by name (a, b, z), while "required"
    // keeps the order of declaration (z, a) and the enumeration keeps y before x.
    EXPECT_EQ(Param::objectSchema(mixed).compactText(),
        R"({"additionalProperties":false,"properties":{"a":{"description":"A.","type":"number"},)"
        R"("b":{"description":"B.","type":"boolean"},"z":{"description":"Z.","items":{"enum":["y","x"],)"
        R"("type":"string"},"type":"array"}},"required":["z","a"],"type":"object"})");
}

TEST(ParameterValues, EachVocabularyListsItsRawValuesInOrder)
{
    using Words = std::vector<std::string>;
    // Vectors compare element by element, so a word that is added, dropped or moved fails its row.
    // The last row covers valuePair, which makes a list of its two arguments.
    const std::pair<Words, Words> lists[] = {
        {ParameterValues::pictureShapeValues(), {"landscape", "portrait", "square"}},
        {ParameterValues::blockKindValues(),
            {"paragraph", "heading", "standfirst", "quote", "pull_quote", "illustration", "scene_break",
                "note"}},
        {ParameterValues::textPositionValues(), {"top", "third", "middle", "bottom"}},
        {ParameterValues::sectionKindValues(),
            {"part", "chapter", "scene", "story", "article", "page", "spread", "section"}},
        {ParameterValues::sectionStatusValues(), {"idea", "draft", "revised", "final"}},
        {ParameterValues::layoutKindValues(), {"flow", "picture_left_text_right", "text_left_picture_right"}},
        {ParameterValues::pageSizeValues(), {"a4", "letter", "a5"}},
        {ParameterValues::exportPresetValues(), {"standard", "manuscript", "paperback", "large_print"}},
        {ParameterValues::exportFontValues(),
            {"times_new_roman", "georgia", "palatino", "baskerville", "charter", "hoefler", "helvetica_neue",
                "arial", "avenir_next", "courier_new"}},
        {ParameterValues::lineSpacingValues(), {"single", "compact", "standard", "one_and_half", "double"}},
        {ParameterValues::sheetSizeValues(), {"a4", "a3", "letter", "tabloid"}},
        {ParameterValues::duplexValues(), {"printer", "printer_long_edge", "fronts_then_backs"}},
        {ParameterValues::projectKindValues(),
            {"novel", "nonfiction", "childrens_book", "magazine", "short_stories", "other"}},
        {ParameterValues::entryKindValues(),
            {"character", "location", "plotline", "item", "theme", "source", "contributor", "note"}},
        {ParameterValues::exportFormatValues(), {"markdown", "plainText", "html", "docx", "epub", "pdf"}},
        {ParameterValues::valuePair("pages", "sheets"), {"pages", "sheets"}},
    };
    for (const auto& [actual, expected] : lists)
        EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace toolstest

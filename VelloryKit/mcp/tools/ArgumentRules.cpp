/*
 * Turns the JSON arguments of tool calls into model values and holds the parameter types that
 * describe those arguments to clients. The item readers go through memberString and are lenient:
 * they fall back to a default, or skip an item that lacks its essential member. Errors are thrown
 * for conflicting content and for pictures the author turned off. The descriptions in the item
 * types state what the readers do, so the two have to change together.
 */
#include "mcp/tools/ArgumentRules.h"

#include "mcp/tools/BlockParser.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "model/records/IDGen.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace vellory {

namespace {

// An item that is no object and a member that is absent both give null, so callers need a single
// test. The pointer leads into the given object and is good only while that lives.
const std::string* memberString(const JSONValue& object, std::string_view key)
{
    const JSONValue::Object* members = object.objectValue();
    if (!members)
        return nullptr;
    const auto found = members->find(key);
    return found == members->end() ? nullptr : found->second.stringValue();
}

} // namespace

std::vector<Block> ArgumentRules::blocksArgument(const ToolArguments& arguments)
{
    // A value of another type is no content at all; the argument checks refuse it before this.
    const std::string* content = arguments.string("content");
    const JSONValue* items = arguments.value("blocks");
    const JSONValue::Array* list = items ? items->arrayValue() : nullptr;
    // An empty 'blocks' array counts as passed too, so it conflicts with 'content' just as a full
    // one does. With neither argument the result is an empty list.
    if (content && list)
        throw ToolError::invalidArguments("Pass either 'content' (Markdown) or 'blocks', not both.");
    if (content)
        return BlockParser::parse(*content);
    std::vector<Block> blocks;
    if (list) {
        for (const JSONValue& item : *list)
            blocks.push_back(blockFromItem(item));
    }
    return blocks;
}

Block ArgumentRules::blockFromItem(const JSONValue& item)
{
    BlockKind kind = BlockKind::paragraph;
    // A missing or unknown kind becomes a paragraph instead of failing the call.
    if (const std::string* name = memberString(item, "kind"))
        kind = fromRawValue<BlockKind>(*name).value_or(BlockKind::paragraph);
    const std::string* text = memberString(item, "text");
    // Text given for a kind that holds none is dropped, so such a block never carries hidden text.
    return Block::make(kind, text && holdsText(kind) ? *text : std::string());
}

std::vector<EntryAttribute> ArgumentRules::attributesFromItems(const JSONValue::Array& items)
{
    std::vector<EntryAttribute> attributes;
    for (const JSONValue& item : items) {
        const std::string* key = memberString(item, "key");
        // An item without a key is skipped, while one without a value is kept with an empty value.
        if (!key)
            continue;
        const std::string* value = memberString(item, "value");
        // Each attribute gets a fresh ID, as the items carry none to keep. Only the key is
        // trimmed: " Age " becomes "Age", but the value stays as written.
        attributes.push_back(EntryAttribute {
            .id = IDGen::make("atr"),
            .key = std::string(text::trimWhitespace(*key)),
            .value = value ? *value : std::string(),
        });
    }
    return attributes;
}

// Gives none for an item without text, which beatsFromItems then leaves out of its list.
std::optional<PlotBeat> ArgumentRules::beatFromItem(
    const JSONValue& item, const std::vector<std::string>& existingBeatIDs)
{
    const std::string* text = memberString(item, "text");
    if (!text)
        return std::nullopt;
    const std::string* id = memberString(item, "id");
    // An ID is kept only if it is among the existing ones. With existing IDs "a" and "b", an item
    // with "b" keeps it, while one with "c" or no ID gets a new one, so a client cannot bring in
    // IDs of its own.
    const bool keepsID
        = id && std::find(existingBeatIDs.begin(), existingBeatIDs.end(), *id) != existingBeatIDs.end();
    const std::string* sectionID = memberString(item, "section_id");
    return PlotBeat {
        .id = keepsID ? *id : IDGen::make("bt"),
        .text = *text,
        .sectionID = sectionID ? std::optional(*sectionID) : std::nullopt,
    };
}

std::vector<PlotBeat> ArgumentRules::beatsFromItems(
    const JSONValue::Array& items, const std::vector<std::string>& existingBeatIDs)
{
    std::vector<PlotBeat> beats;
    for (const JSONValue& item : items) {
        if (auto beat = beatFromItem(item, existingBeatIDs))
            beats.push_back(std::move(*beat));
    }
    return beats;
}

std::vector<std::string> ArgumentRules::cleanNames(const std::vector<std::string>& names)
{
    std::vector<std::string> cleaned;
    for (const std::string& name : names) {
        const std::string_view trimmed = text::trimWhitespaceAndNewlines(name);
        // Names are compared after trimming and with case, and the first of equal ones keeps its
        // place: " Ann", "Ann", "" and "ann" give "Ann" and "ann".
        if (!trimmed.empty() && std::find(cleaned.begin(), cleaned.end(), trimmed) == cleaned.end())
            cleaned.emplace_back(trimmed);
    }
    return cleaned;
}

void ArgumentRules::ensurePicturesAllowed(const Project& project)
{
    // The message is written for the client that made the call, so it names the call that turns
    // pictures on again and the condition for making it.
    if (project.picturesTurnedOff())
        throw ToolError::invalidArguments("The author turned pictures off for " + project.displayTitle()
            + " (Overview \u203A Art direction), so it takes no illustration blocks or pictures. If the "
              "author "
              "asked for a picture, call update_project with pictures: true first.");
}

// Only illustrations among the new blocks are refused, so text can still be added while pictures
// are off.
void ArgumentRules::ensurePicturesAllowed(const Project& project, const std::vector<Block>& newBlocks)
{
    const bool addsIllustration = std::any_of(newBlocks.begin(), newBlocks.end(),
        [](const Block& block) { return block.kind == BlockKind::illustration; });
    if (addsIllustration)
        ensurePicturesAllowed(project);
}

Param ArgumentRules::projectIDParam()
{
    return Param::optional("project_id", ParamType::string(),
        "Project ID (prj_\u2026). Defaults to the project open in the app.");
}

const ParamType& ArgumentRules::blockItemType()
{
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid; the language makes this first construction thread-safe. The same holds for the two
    // types below.
    static const ParamType type = ParamType::object({
        {"kind", ParamType::enumeration(ParameterValues::blockKindValues()),
            "Block kind. Default paragraph. A note is an author note and is never exported.", false},
        {"text", ParamType::string(),
            "The block's text. Inline Markdown emphasis is kept as written. Ignored for scene_break.", false},
    });
    return type;
}

const ParamType& ArgumentRules::attributeItemType()
{
    static const ParamType type = ParamType::object({
        {"key", ParamType::string(), "Attribute name, such as Age or Wants."},
        {"value", ParamType::string(), "Attribute value."},
    });
    return type;
}

const ParamType& ArgumentRules::beatItemType()
{
    // The id is offered so that a client rewriting the whole list can keep a beat's identity;
    // beatFromItem decides whether it is accepted.
    static const ParamType type = ParamType::object({
        {"text", ParamType::string(), "What happens in this beat."},
        {"section_id", ParamType::string(), "The section where the beat happens, if any.", false},
        {"id", ParamType::string(), "An existing beat's ID, to keep it when rewriting the list.", false},
    });
    return type;
}

} // namespace vellory

/*
 * Builds the type of a tool argument and renders it as JSON Schema. A factory fills only the
 * payload its kind needs, and schema() reads it back by kind. Nested types recurse: an array
 * renders its element, and an object goes through Param::objectSchema, which calls schema() on
 * each member in turn.
 */
#include "mcp/tools/Param.h"

#include <utility>

namespace vellory {

namespace {

// values() and members() return references, so a type without that payload needs an empty vector
// that outlives the call.
const std::vector<std::string> noValues;
const std::vector<Param> noMembers;

} // namespace

ParamType ParamType::enumeration(std::vector<std::string> values)
{
    ParamType type(Kind::enumeration);
    type.values_ = std::make_shared<const std::vector<std::string>>(std::move(values));
    return type;
}

ParamType ParamType::array(ParamType element)
{
    ParamType type(Kind::array);
    type.element_ = std::make_shared<const ParamType>(std::move(element));
    return type;
}

ParamType ParamType::object(std::vector<Param> members)
{
    ParamType type(Kind::object);
    type.members_ = std::make_shared<const std::vector<Param>>(std::move(members));
    return type;
}

const std::vector<std::string>& ParamType::values() const
{
    return values_ ? *values_ : noValues;
}

const std::vector<Param>& ParamType::members() const
{
    return members_ ? *members_ : noMembers;
}

JSONValue ParamType::schema() const
{
    switch (kind_) {
    case Kind::enumeration:
        return JSONValue::Object {{"type", "string"}, {"enum", JSONValue::stringArray(values())}};
    case Kind::array:
        // element() dereferences its pointer unchecked. Only array() sets both this kind and the
        // element.
        return JSONValue::Object {{"type", "array"}, {"items", element().schema()}};
    case Kind::object:
        return Param::objectSchema(members());
    case Kind::string:
        return JSONValue::Object {{"type", "string"}};
    case Kind::integer:
        return JSONValue::Object {{"type", "integer"}};
    case Kind::number:
        return JSONValue::Object {{"type", "number"}};
    case Kind::boolean:
        return JSONValue::Object {{"type", "boolean"}};
    }
    return {};
}

JSONValue Param::objectSchema(const std::vector<Param>& params)
{
    JSONValue::Object properties;
    JSONValue::Array required;
    for (const Param& param : params) {
        // Each kind renders as a JSON object, which is what lets the description be added through
        // objectValue().
        JSONValue property = param.type.schema();
        (*property.objectValue())["description"] = param.description;
        properties.insert_or_assign(param.name, std::move(property));
        if (param.required)
            required.emplace_back(param.name);
    }
    JSONValue::Object schema {
        {"type", "object"},
        {"properties", std::move(properties)},
        {"additionalProperties", false},
    };
    // Left out when empty, since older JSON Schema drafts reject an empty "required" array.
    if (!required.empty())
        schema.emplace("required", std::move(required));
    return schema;
}

} // namespace vellory

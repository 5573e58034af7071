/*
 * Turns JSON text into a JSONValue tree: JSONDocument parses the text, then build walks its
 * elements, calling itself through the array and object builders. The document has to outlive the
 * walk, because its elements refer to the parser's buffers.
 */
#include "platform/json/JSONDocument.h"
#include "platform/json/JSONValue.h"

namespace vellory {

namespace {

JSONValue build(simdjson::dom::element element);

JSONValue buildArray(simdjson::dom::array array)
{
    JSONValue::Array elements;
    elements.reserve(array.size());
    for (simdjson::dom::element element : array)
        elements.push_back(build(element));
    return elements;
}

JSONValue buildObject(simdjson::dom::object object)
{
    JSONValue::Object members;
    // Each key is compared with the greatest so far: "b" after "a" goes at the end, while "a"
    // after "b", or a second "b", takes the slower path, where a later duplicate replaces the
    // earlier value.
    for (auto [key, element] : object) {
        // Text we wrote ourselves has its keys in order: appending at the end is then free.
        if (members.empty() || members.rbegin()->first < key)
            members.emplace_hint(members.end(), key, build(element));
        else
            members.insert_or_assign(std::string(key), build(element));
    }
    return members;
}

// The recursion is bounded by the nesting limit JSONDocument enforces.
JSONValue build(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY:
        return buildArray(element.get_array().value_unsafe());
    case Type::OBJECT:
        return buildObject(element.get_object().value_unsafe());
    case Type::INT64:
        // Integers beyond 2^53 may be rounded here.
        return static_cast<double>(element.get_int64().value_unsafe());
    case Type::UINT64:
        return static_cast<double>(element.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return element.get_double().value_unsafe();
    case Type::STRING:
        return element.get_string().value_unsafe();
    case Type::BOOL:
        return element.get_bool().value_unsafe();
    case Type::NULL_VALUE:
        return nullptr;
    }
    return nullptr;
}

} // namespace

JSONValue JSONValue::parse(std::string_view text)
{
    const JSONDocument document(text);
    return build(document.root());
}

} // namespace vellory

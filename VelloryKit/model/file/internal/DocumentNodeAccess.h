/*
 * Lets the field-table readers walk a simdjson element through the same calls they use for a
 * JSONValue. A record is read by checking isObject, taking its members in text order and holding
 * the wanted ones until the walk is over. Elements and the text views taken from them point into
 * the parsed document, which must outlive both.
 */
#pragma once

#include "model/file/RecordReader.h"
#include "platform/json/JSONDocument.h"

#include <optional>
#include <string_view>

namespace vellory {

// Records read straight from a parsed JSONDocument, with no JSONValue tree in between.
template<> struct JSONNodeAccess<simdjson::dom::element> {
    using Element = simdjson::dom::element;
    using Type = simdjson::dom::element_type;

    static JSONValue::Kind kind(const Element& value)
    {
        switch (value.type()) {
        case Type::ARRAY:
            return JSONValue::Kind::array;
        case Type::OBJECT:
            return JSONValue::Kind::object;
        case Type::INT64:
        case Type::UINT64:
        case Type::DOUBLE:
            return JSONValue::Kind::number;
        case Type::STRING:
            return JSONValue::Kind::string;
        case Type::BOOL:
            return JSONValue::Kind::boolean;
        // Null leaves the switch for the shared return below; readers take this kind as an absent
        // value.
        case Type::NULL_VALUE:
            break;
        }
        return JSONValue::Kind::null;
    }
    static std::optional<std::string_view> text(const Element& value)
    {
        std::string_view text;
        // get() yields an error code, so a true condition means the element is no string.
        if (value.get_string().get(text))
            return std::nullopt;
        return text;
    }
    static std::optional<bool> boolean(const Element& value)
    {
        bool flag;
        if (value.get_bool().get(flag))
            return std::nullopt;
        return flag;
    }
    // Every number as the double it is, as JSONValue holds it.
    static std::optional<double> number(const Element& value)
    {
        switch (value.type()) {
        case Type::INT64:
            // Rounds beyond 2^53: 9007199254740993 becomes 9007199254740992. Whole-number reading
            // refuses magnitudes from 9e15 up, so no rounded integer gets through there.
            return static_cast<double>(value.get_int64().value_unsafe());
        case Type::UINT64:
            return static_cast<double>(value.get_uint64().value_unsafe());
        case Type::DOUBLE:
            return value.get_double().value_unsafe();
        default:
            return std::nullopt;
        }
    }
    static bool isArray(const Element& value) { return value.type() == Type::ARRAY; }
    // Does no type check of its own: call isArray first, as arrayOf does.
    static simdjson::dom::array array(const Element& value) { return value.get_array().value_unsafe(); }
    static bool isObject(const Element& value) { return value.type() == Type::OBJECT; }
    template<class Visit> static void forEachMemberInOrder(const Element& value, Visit visit)
    {
        const simdjson::dom::object object = value.get_object().value_unsafe();
        for (auto field : object)
            visit(field.key, field.value);
    }
    using Held = Element;
    // Copies the element where the JSONValue form keeps an address: the one passed to a visitor
    // belongs to the loop's field and is gone at the next step.
    static Held hold(const Element& value) { return value; }
    static const Element& held(const Held& value) { return value; }
};

} // namespace vellory

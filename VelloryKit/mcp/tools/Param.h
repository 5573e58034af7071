#pragma once

#include "platform/json/JSONValue.h"

#include <memory>
#include <string>
#include <vector>

namespace vellory {

struct Param;

// The type of one tool argument, or of an element or member inside one. A tool's parameter list is
// the single source of both the input schema clients receive and the checks every call passes.
class ParamType {
public:
    enum class Kind { enumeration, array, object, string, integer, number, boolean };

    // A string limited to the allowed values, matched exactly.
    static ParamType enumeration(std::vector<std::string> values);
    static ParamType array(ParamType element);
    static ParamType object(std::vector<Param> members);
    static ParamType string() { return ParamType(Kind::string); }
    // A whole number below 9e15 in magnitude: beyond that a double no longer holds every integer.
    static ParamType integer() { return ParamType(Kind::integer); }
    static ParamType number() { return ParamType(Kind::number); }
    static ParamType boolean() { return ParamType(Kind::boolean); }

    Kind kind() const { return kind_; }
    // The allowed values of an enumeration; empty for other kinds.
    const std::vector<std::string>& values() const;
    // The element type of an array; only for arrays.
    const ParamType& element() const { return *element_; }
    // The members of an object; empty for other kinds.
    const std::vector<Param>& members() const;

    // The JSON Schema of the type, without a description.
    JSONValue schema() const;

private:
    explicit ParamType(Kind kind)
        : kind_(kind)
    {
    }

    Kind kind_;
    // Shared: types are fixed data built once per tool and copied with every tool record.
    std::shared_ptr<const std::vector<std::string>> values_;
    std::shared_ptr<const ParamType> element_;
    std::shared_ptr<const std::vector<Param>> members_;
};

// One declared argument of a tool. Made from three fields it is required.
struct Param {
    std::string name {};
    ParamType type = ParamType::string();
    std::string description {};
    bool required = true;

    static Param optional(std::string name, ParamType type, std::string description)
    {
        return {std::move(name), std::move(type), std::move(description), false};
    }

    // {"type": "object", "properties": …, "additionalProperties": false} and, when any param is
    // required, "required" with their names in declared order.
    static JSONValue objectSchema(const std::vector<Param>& params);
};

} // namespace vellory

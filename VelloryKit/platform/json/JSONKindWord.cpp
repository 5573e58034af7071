/*
 * Maps each kind to its phrase; null leaves the switch for the last return, which also answers for
 * a value outside the enumeration.
 */
#include "platform/json/JSONKindWord.h"

namespace vellory {

std::string_view jsonKindWord(JSONValue::Kind kind)
{
    switch (kind) {
    case JSONValue::Kind::boolean:
        return "a boolean";
    case JSONValue::Kind::number:
        return "a number";
    case JSONValue::Kind::string:
        return "a string";
    case JSONValue::Kind::array:
        return "an array";
    case JSONValue::Kind::object:
        return "an object";
    case JSONValue::Kind::null:
        break;
    }
    return "null";
}

} // namespace vellory

#include "platform/JSONValue.h"
#include "platform/Text.h"

#include <simdjson.h>

#include <optional>
#include <string>

namespace vellory {

namespace {

const std::string tooDeep
    = "The text is nested deeper than " + std::to_string(JSONValue::maxDepth) + " arrays and objects.";

std::string describe(simdjson::error_code error)
{
    using enum simdjson::error_code;
    switch (error) {
    case DEPTH_ERROR:
        return tooDeep;
    case UTF8_ERROR:
        return "The text is not valid UTF-8.";
    case STRING_ERROR:
        return "A string holds an invalid escape sequence or an unpaired surrogate.";
    case UNCLOSED_STRING:
        return "A string is not closed.";
    case UNESCAPED_CHARS:
        return "A string holds a control character that is not escaped.";
    case NUMBER_ERROR:
    case NUMBER_OUT_OF_RANGE:
        return "A number is malformed or out of range.";
    case T_ATOM_ERROR:
    case F_ATOM_ERROR:
    case N_ATOM_ERROR:
        return "A word other than true, false or null stands where a value belongs.";
    case TAPE_ERROR:
    case INCOMPLETE_ARRAY_OR_OBJECT:
        return "The text is not well-formed: a value, comma, colon, key or closing bracket is missing or "
               "out of place.";
    case CAPACITY:
        return "The text is too large to read.";
    case MEMALLOC:
        return "There is not enough memory to read the text.";
    default:
        return std::string(simdjson::error_message(error));
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The parser keeps integers as 64-bit integers and refuses longer ones, though JSON allows them
// and every number here is a double anyway. Giving each such integer a fraction makes the parser
// read it as the double it is. Empty when the text holds no such integer.
std::optional<std::string> withLongIntegersAsDecimals(std::string_view json)
{
    std::string out;
    out.reserve(json.size() + 64);
    bool changed = false;
    bool inString = false;
    std::size_t i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (inString) {
            const std::size_t length = c == '\\' ? 2 : 1;
            inString = c != '"';
            out.append(json.substr(i, length));
            i += length;
        } else if (c == '-' || isDigit(c)) {
            std::size_t end = i + 1;
            while (end < json.size() && isDigit(json[end]))
                ++end;
            const bool integer
                = end == json.size() || std::string_view(".eE").find(json[end]) == std::string_view::npos;
            if (!integer) {
                while (end < json.size()
                    && (isDigit(json[end])
                        || std::string_view(".eE+-").find(json[end]) != std::string_view::npos))
                    ++end;
            }
            out.append(json.substr(i, end - i));
            if (integer && end - i > 19) {
                out += ".0";
                changed = true;
            }
            i = end;
        } else {
            inString = c == '"';
            out += c;
            ++i;
        }
    }
    if (!changed)
        return std::nullopt;
    return out;
}

void checkDepth(int depth)
{
    if (depth > JSONValue::maxDepth)
        throw JSONValue::ParseError(tooDeep);
}

JSONValue build(simdjson::dom::element element, int depth);

JSONValue buildArray(simdjson::dom::array array, int depth)
{
    checkDepth(depth);
    JSONValue::Array elements;
    elements.reserve(array.size());
    for (simdjson::dom::element element : array)
        elements.push_back(build(element, depth));
    return elements;
}

JSONValue buildObject(simdjson::dom::object object, int depth)
{
    checkDepth(depth);
    JSONValue::Object members;
    for (auto [key, element] : object) {
        // Text we wrote ourselves has its keys in order: appending at the end is then free.
        if (members.empty() || members.rbegin()->first < key)
            members.emplace_hint(members.end(), key, build(element, depth));
        else
            members.insert_or_assign(std::string(key), build(element, depth));
    }
    return members;
}

JSONValue build(simdjson::dom::element element, int depth)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY:
        return buildArray(element.get_array().value_unsafe(), depth + 1);
    case Type::OBJECT:
        return buildObject(element.get_object().value_unsafe(), depth + 1);
    case Type::INT64:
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
    // Trimmed first, with all of Unicode's spaces and line breaks: text that is only white space reads
    // as an empty object, and text wrapped in, say, no-break spaces still reads.
    const std::string_view json = text::trimWhitespaceAndNewlines(text);
    if (json.empty())
        return Object();

    simdjson::dom::parser parser;
    // The parser's own limit sits above ours so that a document exactly at our limit is read
    // and the builder gives the one message for anything deeper.
    if (auto error = parser.allocate(json.size(), maxDepth + 2))
        throw ParseError(describe(error));
    simdjson::dom::element root;
    auto error = parser.parse(json.data(), json.size()).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        if (const auto decimals = withLongIntegersAsDecimals(json))
            error = parser.parse(*decimals).get(root);
    }
    if (error)
        throw ParseError(describe(error));
    return build(root, 0);
}

} // namespace vellory

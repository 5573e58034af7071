#include "platform/json/JSONDocument.h"

#include "platform/json/JSONValue.h"
#include "platform/text/Text.h"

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

// simdjson counts a value inside the deepest array or object as one level more, so with our limit
// as its own, every document it reads is within ours; one exactly at ours may be refused.
constexpr std::size_t sureLimit = JSONValue::maxDepth;
// With this limit it reads every document nested up to a level beyond ours. Such a document fails
// with whatever problem comes first in its text, else for its depth.
constexpr std::size_t exactLimit = JSONValue::maxDepth + 2;
// A parser grown beyond this for one huge document is not kept for the next.
constexpr std::size_t largestKeptCapacity = 32 * 1024 * 1024;

static_assert(FileBytes::padding >= simdjson::SIMDJSON_PADDING);

// Padded text is parsed where it is; other text is first copied into a padded buffer.
simdjson::error_code parseInto(
    simdjson::dom::parser& parser, std::string_view json, bool padded, simdjson::dom::element& root)
{
    auto error = parser.parse(json.data(), json.size(), !padded).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        if (const auto decimals = withLongIntegersAsDecimals(json))
            error = parser.parse(*decimals).get(root);
    }
    return error;
}

bool isContainer(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    return element.type() == Type::ARRAY || element.type() == Type::OBJECT;
}

// The depth in arrays and objects of a container at `depth`, counted as the limit counts it: the
// document's own array or object is at depth 1, scalars add nothing. Stops counting past the limit.
int depthOf(simdjson::dom::element container, int depth)
{
    if (depth > JSONValue::maxDepth)
        return depth;
    int deepest = depth;
    const auto visit = [&](simdjson::dom::element child) {
        if (isContainer(child))
            deepest = std::max(deepest, depthOf(child, depth + 1));
    };
    if (container.type() == simdjson::dom::element_type::ARRAY) {
        const simdjson::dom::array array = container.get_array().value_unsafe();
        for (simdjson::dom::element child : array)
            visit(child);
    } else {
        const simdjson::dom::object object = container.get_object().value_unsafe();
        for (auto field : object)
            visit(field.value);
    }
    return deepest;
}

int depthOfDocument(simdjson::dom::element root)
{
    return isContainer(root) ? depthOf(root, 1) : 0;
}

struct ThreadParser {
    std::unique_ptr<simdjson::dom::parser> parser;
    bool inUse = false;
};

thread_local ThreadParser threadParser;

} // namespace

// The parser a document is read with: the thread's own, or one of its own while that is in use.
class JSONDocument::Lease {
public:
    Lease()
    {
        if (threadParser.inUse) {
            own_ = std::make_unique<simdjson::dom::parser>();
            parser_ = own_.get();
            return;
        }
        if (!threadParser.parser)
            threadParser.parser = std::make_unique<simdjson::dom::parser>();
        threadParser.inUse = true;
        parser_ = threadParser.parser.get();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease()
    {
        if (own_)
            return;
        threadParser.inUse = false;
        if (threadParser.parser->capacity() > largestKeptCapacity)
            threadParser.parser.reset();
    }

    simdjson::dom::parser& parser() { return *parser_; }
    // For the rare document that needs the exact limit: a parser of its own from now on.
    simdjson::dom::parser& ownParser()
    {
        if (!own_) {
            threadParser.inUse = false;
            own_ = std::make_unique<simdjson::dom::parser>();
            parser_ = own_.get();
        }
        return *own_;
    }

private:
    std::unique_ptr<simdjson::dom::parser> own_;
    simdjson::dom::parser* parser_ = nullptr;
};

JSONDocument::JSONDocument(std::string_view text)
    : JSONDocument(text, false)
{
}

JSONDocument::JSONDocument(const FileBytes& bytes)
    : JSONDocument(bytes.view(), true)
{
}

JSONDocument::JSONDocument(std::string_view text, bool padded)
    : lease_(std::make_unique<Lease>())
{
    // Trimmed first, with all of Unicode's spaces and line breaks: text that is only white space reads
    // as an empty object, and text wrapped in, say, no-break spaces still reads. What follows the
    // trimmed text of padded bytes is still theirs, so it stays padded.
    std::string_view json = text::trimWhitespaceAndNewlines(text);
    if (json.empty()) {
        json = "{}";
        padded = false;
    }

    auto& parser = lease_->parser();
    if (parser.max_depth() != sureLimit) {
        if (auto error = parser.allocate(std::max(parser.capacity(), json.size()), sureLimit))
            throw JSONValue::ParseError(describe(error));
    }
    auto error = parseInto(parser, json, padded, root_);
    if (error != simdjson::DEPTH_ERROR) {
        if (error)
            throw JSONValue::ParseError(describe(error));
        return;
    }
    // Nested deeper than the sure limit: read again as the exact limit reads it, so that a problem
    // further on is reported as such, and measure what was read.
    auto& exact = lease_->ownParser();
    if (auto allocation = exact.allocate(json.size(), exactLimit))
        throw JSONValue::ParseError(describe(allocation));
    if (auto again = parseInto(exact, json, padded, root_))
        throw JSONValue::ParseError(describe(again));
    if (depthOfDocument(root_) > JSONValue::maxDepth)
        throw JSONValue::ParseError(tooDeep);
}

JSONDocument::~JSONDocument() = default;

} // namespace vellory

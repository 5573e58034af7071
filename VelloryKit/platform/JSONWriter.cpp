/*
 * Turns a JSONValue into JSON text, compact or indented. One recursive writer walks the value and
 * appends to a single string, passing the nesting depth down only to indent lines. Strings are
 * checked for valid UTF-8 before they are escaped, and numbers take an integer form where that is
 * exact, so the result is valid JSON even for values JSON cannot express.
 */
#include "platform/JSONValue.h"

#include <simdjson.h>
#include <unicode/utf8.h>

#include <array>
#include <charconv>
#include <cmath>

namespace vellory {

namespace {

// For each byte: 0 when it is written as is, else the letter of its short escape, or 'u' for
// the \u00XX form.
constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table {};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    // These assignments must follow the loop, since they replace the 'u' it gave to the control
    // characters that have a short escape.
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

// Holds the output of one document; writeText makes a new one for each call.
class Writer {
public:
    explicit Writer(bool pretty)
        : pretty_(pretty)
    {
    }

    // Moves the text out instead of copying it, so it is called once, after writing is done.
    std::string take() { return std::move(out_); }

    void write(const JSONValue& value, int depth)
    {
        // Each accessor is dereferenced without a check because the kind has just been matched.
        switch (value.kind()) {
        case JSONValue::Kind::boolean:
            out_ += *value.boolValue() ? "true" : "false";
            break;
        case JSONValue::Kind::number:
            writeNumber(*value.doubleValue());
            break;
        case JSONValue::Kind::string:
            writeString(*value.stringValue());
            break;
        case JSONValue::Kind::array:
            writeArray(*value.arrayValue(), depth);
            break;
        case JSONValue::Kind::object:
            writeObject(*value.objectValue(), depth);
            break;
        case JSONValue::Kind::null:
            out_ += "null";
            break;
        }
    }

private:
    void writeArray(const JSONValue::Array& array, int depth)
    {
        // An empty array stays "[]" in both layouts, without a line break between the brackets.
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        bool first = true;
        for (const JSONValue& element : array) {
            if (!first)
                out_ += ',';
            first = false;
            // Elements sit one level deeper than their array; the closing bracket returns to the
            // array's own depth.
            newLine(depth + 1);
            write(element, depth + 1);
        }
        newLine(depth);
        out_ += ']';
    }

    void writeObject(const JSONValue::Object& object, int depth)
    {
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        bool first = true;
        for (const auto& [key, member] : object) {
            if (!first)
                out_ += ',';
            first = false;
            newLine(depth + 1);
            // Keys go through the same escaping and UTF-8 repair as string values.
            writeString(key);
            out_ += pretty_ ? " : " : ":";
            write(member, depth + 1);
        }
        newLine(depth);
        out_ += '}';
    }

    void newLine(int depth)
    {
        if (pretty_) {
            out_ += '\n';
            // Two spaces for each level, so a member at depth 2 is indented by four.
            out_.append(2 * static_cast<std::size_t>(depth), ' ');
        }
    }

    void writeNumber(double number)
    {
        // JSON has no NaN or infinity; null in place keeps the rest of the document intact.
        if (!std::isfinite(number)) {
            out_ += "null";
            return;
        }
        // Enough for either form: the longest shortest-form double, such as
        // -1.7976931348623157e+308, has 24 characters. Whole numbers below 9e15 lie under 2^53 and
        // convert to an integer exactly, so 3.0 is written as 3. The others get the shortest text
        // that reads back as the same double, such as 0.1.
        char digits[32];
        std::to_chars_result result;
        // Also turns -0 into 0.
        if (std::fabs(number) < 9e15 && std::trunc(number) == number)
            result = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(number));
        else
            result = std::to_chars(digits, digits + sizeof digits, number);
        out_.append(digits, result.ptr);
    }

    void writeString(const std::string& text)
    {
        out_ += '"';
        if (simdjson::validate_utf8(text))
            appendEscaped(text);
        else
            appendEscapedReplacingIllFormed(text);
        out_ += '"';
    }

    // Copies runs of plain bytes at once; only the quotation mark, the backslash and control
    // characters are escaped. Everything else, "/" and non-ASCII included, is written as is.
    void appendEscaped(std::string_view text)
    {
        // Start of the plain bytes not yet copied. Bytes from 0x80 up have no entry in the table,
        // so multi-byte characters stay inside a run.
        std::size_t runStart = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char escape = escapes[static_cast<unsigned char>(text[i])];
            if (!escape)
                continue;
            // Flushes the run before the escape, then starts the next run after the escaped byte.
            out_.append(text.data() + runStart, i - runStart);
            runStart = i + 1;
            out_ += '\\';
            if (escape == 'u') {
                constexpr char hex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(text[i]);
                out_ += "u00";
                out_ += hex[byte >> 4];
                out_ += hex[byte & 0xf];
            } else {
                out_ += escape;
            }
        }
        // The rest after the last escape, or the whole text when nothing was escaped.
        out_.append(text.data() + runStart, text.size() - runStart);
    }

    // A std::string may hold bytes that are not UTF-8; each ill-formed sequence becomes
    // U+FFFD so that the output is always valid JSON.
    void appendEscapedReplacingIllFormed(std::string_view text)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        const auto length = static_cast<std::int32_t>(text.size());
        std::int32_t offset = 0;
        while (offset < length) {
            // U8_NEXT moves offset past one character or ill-formed sequence and makes c negative
            // for the latter. The bytes 'a', 0xFF, 'b' therefore come out as a, U+FFFD, b.
            const std::int32_t start = offset;
            UChar32 c;
            U8_NEXT(bytes, offset, length, c);
            if (c < 0)
                out_ += "\xEF\xBF\xBD";
            else
                appendEscaped(text.substr(start, offset - start));
        }
    }

    bool pretty_;
    std::string out_;
};

std::string writeText(const JSONValue& value, bool pretty)
{
    Writer writer(pretty);
    writer.write(value, 0);
    return writer.take();
}

} // namespace

std::string JSONValue::compactText() const
{
    return writeText(*this, false);
}

std::string JSONValue::prettyText() const
{
    return writeText(*this, true);
}

} // namespace vellory

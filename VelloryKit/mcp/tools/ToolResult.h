#pragma once

#include "platform/json/JSONValue.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vellory {

// What a tool answers: a JSON value (almost always an object), Markdown text sent as it is, or a
// picture with a JSON description of it.
class ToolResult {
public:
    struct Markdown {
        std::string text;

        friend bool operator==(const Markdown&, const Markdown&) = default;
    };
    struct Image {
        JSONValue info;
        std::vector<std::uint8_t> data;
        std::string mimeType;

        friend bool operator==(const Image&, const Image&) = default;
    };

    static ToolResult json(JSONValue value);
    static ToolResult markdown(std::string text);
    static ToolResult image(JSONValue info, std::vector<std::uint8_t> data, std::string mimeType);

    const JSONValue* jsonValue() const { return std::get_if<JSONValue>(&value_); }
    const Markdown* markdownValue() const { return std::get_if<Markdown>(&value_); }
    const Image* imageValue() const { return std::get_if<Image>(&value_); }

    // The result as text: Markdown unchanged, a JSON value (or a picture's description) as compact
    // JSON with sorted keys.
    std::string text() const;
    // The result as MCP content items, as a client receives it: a text item with the text above,
    // and for a picture an image item with its bytes in base64.
    JSONValue::Array content() const;
    // One text item, as a failed call's message reaches the client.
    static JSONValue::Array textContent(std::string text);

    friend bool operator==(const ToolResult&, const ToolResult&) = default;

private:
    using Value = std::variant<JSONValue, Markdown, Image>;

    explicit ToolResult(Value value);

    Value value_;
};

} // namespace vellory

/*
 * Holds one of three kinds of answer in a variant, built through the named factories and read back
 * through text() or content(). The content starts with the same text that text() gives, so a
 * client that ignores pictures still receives the description.
 */
#include "mcp/tools/ToolResult.h"

#include "platform/Base64.h"

namespace vellory {

ToolResult::ToolResult(Value value)
    : value_(std::move(value))
{
}

ToolResult ToolResult::json(JSONValue value)
{
    // Assigned rather than moved into a new variant, which makes g++ 12 (-O2) warn wrongly that
    // the value may be uninitialized.
    ToolResult result(Value(std::in_place_type<JSONValue>));
    // The get cannot throw: the line above made the variant hold a JSONValue.
    std::get<JSONValue>(result.value_) = std::move(value);
    return result;
}

ToolResult ToolResult::markdown(std::string text)
{
    return ToolResult(Value(std::in_place_type<Markdown>, std::move(text)));
}

ToolResult ToolResult::image(JSONValue info, std::vector<std::uint8_t> data, std::string mimeType)
{
    return ToolResult(
        Value(std::in_place_type<Image>, std::move(info), std::move(data), std::move(mimeType)));
}

std::string ToolResult::text() const
{
    if (const Markdown* markdown = markdownValue())
        return markdown->text;
    if (const Image* image = imageValue())
        return image->info.compactText();
    // Markdown and pictures have returned by now, so the pointer is not null.
    return jsonValue()->compactText();
}

JSONValue::Array ToolResult::content() const
{
    JSONValue::Array items = textContent(text());
    if (const Image* image = imageValue()) {
        // A view over the picture's own bytes, without a copy; it is used only while the image is
        // alive.
        const std::string_view bytes(reinterpret_cast<const char*>(image->data.data()), image->data.size());
        JSONValue::Object item {{"type", "image"}, {"mimeType", image->mimeType}};
        item.emplace("data", base64Encoded(bytes));
        items.emplace_back(std::move(item));
    }
    return items;
}

JSONValue::Array ToolResult::textContent(std::string text)
{
    JSONValue::Object item {{"type", "text"}};
    item.emplace("text", std::move(text));
    JSONValue::Array items;
    items.emplace_back(std::move(item));
    return items;
}

} // namespace vellory

/*
 * Renders a value as compact or pretty text: one recursive walk passes each node to a
 * JSONTextWriter, which takes care of commas, line breaks and escaping, and the buffer is taken
 * once the root is complete.
 */
#include "platform/json/JSONTextWriter.h"
#include "platform/json/JSONValue.h"

namespace vellory {

namespace {

void write(JSONTextWriter& writer, const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::boolean:
        writer.boolean(*value.boolValue());
        break;
    case JSONValue::Kind::number:
        writer.number(*value.doubleValue());
        break;
    case JSONValue::Kind::string:
        writer.string(*value.stringValue());
        break;
    case JSONValue::Kind::array:
        // Each begin needs its matching end, because the writer tracks nesting by depth. With no
        // elements in between, the end puts its bracket directly after the first, giving "[]" even
        // in pretty text.
        writer.beginArray();
        for (const JSONValue& element : *value.arrayValue())
            write(writer, element);
        writer.endArray();
        break;
    case JSONValue::Kind::object:
        writer.beginObject();
        for (const auto& [key, member] : *value.objectValue()) {
            writer.key(key);
            write(writer, member);
        }
        writer.endObject();
        break;
    case JSONValue::Kind::null:
        writer.null();
        break;
    }
}

std::string writeText(const JSONValue& value, JSONTextWriter::Layout layout)
{
    JSONTextWriter writer(layout);
    write(writer, value);
    return writer.take();
}

} // namespace

std::string JSONValue::compactText() const
{
    return writeText(*this, JSONTextWriter::Layout::compact);
}

std::string JSONValue::prettyText() const
{
    return writeText(*this, JSONTextWriter::Layout::pretty);
}

} // namespace vellory

/*
 * Turns the JSON arguments of a command into typed values. The typed getters go through value,
 * which refuses a missing key, and then check the JSON type. The optional forms ask has first, so
 * just an absent or null argument gives the fallback, while a value of the wrong type still
 * throws. The reader keeps a reference to the argument object, which therefore has to outlive it.
 */
#include "tools/ArgumentReader.h"

#include "model/records/IDGen.h"
#include "model/file/JSONRecordError.h"

namespace vellory {

JSONRecordError ArgumentReader::refusal(std::string sentence)
{
    return JSONRecordError(std::move(sentence));
}

bool ArgumentReader::has(std::string_view key) const
{
    const auto found = arguments_.find(key);
    return found != arguments_.end() && !found->second.isNull();
}

const JSONValue& ArgumentReader::value(std::string_view key) const
{
    if (!has(key))
        throw refusal("Give \"" + std::string(key) + "\".");
    return arguments_.find(key)->second;
}

std::string ArgumentReader::string(std::string_view key) const
{
    const auto* text = value(key).stringValue();
    if (!text)
        throw refusal("\"" + std::string(key) + "\" must be a string.");
    return *text;
}

std::optional<std::string> ArgumentReader::optionalString(std::string_view key) const
{
    return has(key) ? std::optional(string(key)) : std::nullopt;
}

std::string ArgumentReader::stringOr(std::string_view key, std::string fallback) const
{
    return has(key) ? string(key) : fallback;
}

std::int64_t ArgumentReader::integer(std::string_view key) const
{
    const auto number = value(key).intValue();
    if (!number)
        throw refusal("\"" + std::string(key) + "\" must be a whole number.");
    return *number;
}

std::optional<std::int64_t> ArgumentReader::optionalInteger(std::string_view key) const
{
    return has(key) ? std::optional(integer(key)) : std::nullopt;
}

bool ArgumentReader::flag(std::string_view key, bool fallback) const
{
    if (!has(key))
        return fallback;
    const auto flag = value(key).boolValue();
    if (!flag)
        throw refusal("\"" + std::string(key) + "\" must be true or false.");
    return *flag;
}

std::optional<bool> ArgumentReader::optionalFlag(std::string_view key) const
{
    // The false passed here is never the answer: has has already found the key, so flag returns
    // the given value or throws.
    return has(key) ? std::optional(flag(key, false)) : std::nullopt;
}

std::vector<std::string> ArgumentReader::strings(std::string_view key) const
{
    const auto* items = value(key).arrayValue();
    // Made before the checks because two places throw it: for a value that is no list and for an
    // element that is no string. A list such as ["a", 1] is refused whole, not cut down to ["a"].
    const auto wrong = refusal("\"" + std::string(key) + "\" must be a list of strings.");
    if (!items)
        throw wrong;
    std::vector<std::string> strings;
    for (const auto& item : *items) {
        if (!item.stringValue())
            throw wrong;
        strings.push_back(*item.stringValue());
    }
    return strings;
}

std::vector<Block> ArgumentReader::blocks(std::string_view key) const
{
    const auto* items = value(key).arrayValue();
    if (!items)
        throw refusal("\"" + std::string(key) + "\" must be a list of blocks.");
    std::vector<Block> blocks;
    // Each item is taken as a copy, so that a new ID can be put into it while the arguments stay
    // as they were given.
    for (auto item : *items) {
        // An ID is made just when the key is absent. An "id" that is there but null stays as it
        // is, and an item that is no object is passed on too, both for recordFromJSON to judge.
        if (auto* fields = item.objectValue(); fields && !fields->contains("id"))
            (*fields)["id"] = IDGen::make("blk");
        blocks.push_back(recordFromJSON<Block>(item, key));
    }
    return blocks;
}

} // namespace vellory

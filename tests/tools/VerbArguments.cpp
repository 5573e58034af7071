/*
 * Checks command-line text and converts it for the verbs, throwing BadArgument for what it
 * refuses. A verb can collect its pairs with namedArguments, then pick values with required and
 * convert them with wholeNumber; under reportingBadInput, a refusal at any point ends in one
 * message.
 */
#include "VerbArguments.h"

#include <algorithm>
#include <charconv>
#include <iostream>

namespace vellory::devtool {

std::map<std::string, std::string, std::less<>> namedArguments(
    std::span<char*> arguments, std::initializer_list<std::string_view> allowed)
{
    std::map<std::string, std::string, std::less<>> options;
    // Names stand at even positions, so in "--trim --pages" the second word is the value of the
    // first.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string_view name = arguments[i];
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            throw BadArgument("Unknown option " + std::string(name) + ".");
        if (i + 1 == arguments.size())
            throw BadArgument("The option " + std::string(name) + " needs a value.");
        // emplace keeps the first value and returns false for a repeated name.
        if (!options.emplace(name, arguments[i + 1]).second)
            throw BadArgument("The option " + std::string(name) + " is given twice.");
    }
    return options;
}

const std::string& required(
    const std::map<std::string, std::string, std::less<>>& options, std::string_view name)
{
    const auto found = options.find(name);
    if (found == options.end())
        throw BadArgument("The option " + std::string(name) + " is required.");
    // The reference points into the map, which must outlive it.
    return found->second;
}

std::int64_t wholeNumber(
    std::string_view name, std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow and empty text set the error; the end check refuses "12a".
    if (error != std::errc {} || end != text.data() + text.size() || value < lowest || value > highest)
        throw BadArgument(std::string(name) + " must be a whole number from " + std::to_string(lowest)
            + " to " + std::to_string(highest) + ", not \"" + std::string(text) + "\".");
    return value;
}

int reportingBadInput(int (*verb)(std::span<char*>), std::span<char*> arguments)
{
    try {
        return verb(arguments);
    } catch (const BadArgument& error) {
        std::cerr << "vellory-devtool: " << error.what() << '\n';
        return 1;
    }
}

} // namespace vellory::devtool

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellory::devtool {

// Bad input on the command line; the message says what to give instead.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The "--name value" pairs after a verb's positional arguments. Refuses a name not in `allowed`,
// a name given twice and a name without a value.
std::map<std::string, std::string, std::less<>> namedArguments(
    std::span<char*> arguments, std::initializer_list<std::string_view> allowed);

// The value of a required option.
const std::string& required(
    const std::map<std::string, std::string, std::less<>>& options, std::string_view name);

// A whole number from `lowest` to `highest`, read without regard to the locale.
std::int64_t wholeNumber(
    std::string_view name, std::string_view text, std::int64_t lowest, std::int64_t highest);

// Runs a verb, turning bad input into a message on standard error and exit status 1.
int reportingBadInput(int (*verb)(std::span<char*>), std::span<char*> arguments);

} // namespace vellory::devtool

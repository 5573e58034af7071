// Feeds arbitrary bytes to the reader of a block's inline Markdown. Besides crashes, sanitizer
// reports and time-outs (a reader that goes quadratic), a broken rule of
// tests/support/InlineMarkdownCheck.h is a finding.

#include "support/InlineMarkdownCheck.h"

#include "FuzzFinding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto problem = vellory::testing::checkInlineMarkdown(input);
    reportFinding(problem);
    return 0;
}

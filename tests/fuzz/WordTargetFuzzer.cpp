// Feeds arbitrary text to the reader of the word-target field, with the group separators of the
// locales an author may use (the first byte chooses one). Besides crashes and sanitizer reports, a
// broken rule of tests/support/WordTargetCheck.h is a finding.

#include "support/WordTargetCheck.h"

#include "FuzzFinding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString& separator = vellory::testing::separatorFor(data[0]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    reportFinding(vellory::testing::checkWordTarget(text, separator));
    return 0;
}

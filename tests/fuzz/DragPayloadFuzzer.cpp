// Feeds arbitrary bytes to the reader of what a dragged section or block carries. Besides crashes
// and sanitizer reports, a broken rule of tests/support/DragPayloadCheck.h is a finding.

#include "support/DragPayloadCheck.h"

#include "FuzzFinding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto problem = vellory::testing::checkDragPayload(payload);
    reportFinding(problem);
    return 0;
}

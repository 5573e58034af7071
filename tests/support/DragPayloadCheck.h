#pragma once

#include "core/DragPayloads.h"

#include <string>

namespace vellory::testing {

// What must hold for any bytes offered as a dragged section or block: nothing over the size limit
// is read, and an identifier read comes back the same once written again and read. Empty when
// both hold.
inline std::string checkDragPayload(const QByteArray& payload)
{
    const auto id = app::decodeReference(payload);
    if (!id)
        return {};
    if (payload.size() > app::maximumPayloadSize)
        return "a payload over the limit was read";
    if (app::decodeReference(app::encodeReference(*id)) != id)
        return "the identifier did not survive being written again";
    return {};
}

} // namespace vellory::testing

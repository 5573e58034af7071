/*
 * Draws entry IDs from the platform's pool of random UUIDs.
 */
#include "mcp/tools/ActivityEntry.h"

#include "platform/UUID.h"

namespace vellory {

std::string ActivityEntry::makeID()
{
    return pooledRandomUUID(LetterCase::lower);
}

} // namespace vellory

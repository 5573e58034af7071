/*
 * Makes activity entry identifiers: random UUIDs in lower case.
 */
#include "store/ActivityEntry.h"

#include "platform/UUID.h"

namespace vellory {

std::string ActivityEntry::makeID()
{
    return randomUUID(LetterCase::lower);
}

} // namespace vellory

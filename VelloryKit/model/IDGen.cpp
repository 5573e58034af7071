#include "model/IDGen.h"

#include "platform/Crypto.h"

namespace vellory {

std::string IDGen::make(std::string_view prefix)
{
    std::string id;
    id.reserve(prefix.size() + 9);
    id.append(prefix);
    id.push_back('_');
    for (int i = 0; i < 8; ++i)
        id.push_back(alphabet[secureRandomBelow(static_cast<std::uint32_t>(alphabet.size()))]);
    return id;
}

} // namespace vellory

#pragma once

#include "platform/Error.h"

#include <string>
#include <utility>

namespace vellory {

// A record that could not be read from JSON, or written to it. The message names the key path of
// the first problem met, such as "sections[2].blocks[0].kind", and what was wrong there.
class JSONRecordError : public Error {
public:
    explicit JSONRecordError(std::string message)
        : Error(std::move(message))
    {
    }
};

} // namespace vellory

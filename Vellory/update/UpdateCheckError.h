#pragma once

#include "platform/Error.h"

#include <string>
#include <utility>

namespace vellory::app {

// Why an update check came to nothing, as a sentence for the author.
class UpdateCheckError : public Error {
public:
    explicit UpdateCheckError(std::string message)
        : Error(std::move(message))
    {
    }
};

} // namespace vellory::app

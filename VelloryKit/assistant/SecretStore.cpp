#include "assistant/SecretStore.h"

#include "platform/text/DecimalText.h"

#include <utility>

namespace vellory {

SecretStoreError::SecretStoreError(std::int32_t status, std::string action, std::string systemText)
    : status_(status)
    , action_(std::move(action))
    , message_("Could not " + action_ + " the keyring item: "
          + (systemText.empty() ? "error " + decimalText(status) : std::move(systemText)))
{
}

} // namespace vellory

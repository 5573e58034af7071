/*
 * Composes the error's message from the action and the keyring's text, or from the status number
 * when that text is empty.
 */
#include "assistant/SecretStore.h"

#include "platform/text/DecimalText.h"

#include <utility>

namespace vellory {

// The base is built first, so the message uses action before it is moved.
SecretStoreError::SecretStoreError(std::int32_t status, std::string action, std::string systemText)
    : Error("Could not " + action + " the keyring item: "
          + (systemText.empty() ? "error " + decimalText(status) : std::move(systemText)))
    , status_(status)
    , action_(std::move(action))
{
}

} // namespace vellory

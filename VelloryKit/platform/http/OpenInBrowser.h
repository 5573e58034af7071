#pragma once

#include "platform/http/URL.h"

namespace vellory {

// Whether a link may be handed to the desktop's browser: https, or http to a loopback host, with a
// host and without user info. Addresses from the assistant service can be anything, and the desktop
// would start whatever handles a scheme (file:, smb:, …), so nothing else is ever opened.
bool isBrowserLink(const URL& url);

// Opens the link with xdg-open, started directly (no shell) with the link as its only argument and
// reaped in the background. False when the link is refused or xdg-open cannot be started.
bool openInBrowser(const URL& url);

} // namespace vellory

#pragma once

#include "platform/http/URL.h"

#include <functional>

class QObject;

namespace vellory {
class AssistantService;
}

namespace vellory::app {

// Links of the writing assistant (its account page, a sign-in) come from the network or from cached
// settings, so they reach the browser only when they are browser links: https, or http to a
// loopback host. Anything else is dropped without a word.

// Hands the link to the desktop's browser (or to the installed opener); false when it was refused.
bool openAssistantLink(const URL& url);

// What opens an accepted link: the desktop's browser unless a test installed a recorder; an empty
// function puts the browser back.
using LinkOpener = std::function<bool(const URL&)>;
void installLinkOpener(LinkOpener opener);

// Asks the service for the account page and opens what comes back, unless `context` has gone by
// then. Returns at once.
void openAccountPage(AssistantService& service, QObject& context);

} // namespace vellory::app

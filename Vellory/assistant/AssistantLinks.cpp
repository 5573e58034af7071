/*
 * One check, for a browser link, stands before both ways out: the installed opener, kept in a
 * function-local static for the whole process, and the desktop's browser. The account page takes
 * the same path.
 */
#include "assistant/AssistantLinks.h"

#include "assistant/AssistantService.h"
#include "platform/http/OpenInBrowser.h"

#include <QObject>
#include <QPointer>

namespace vellory::app {

namespace {

LinkOpener& installedOpener()
{
    static LinkOpener opener;
    return opener;
}

} // namespace

bool openAssistantLink(const URL& url)
{
    if (!isBrowserLink(url))
        return false;
    if (const auto& opener = installedOpener())
        return opener(url);
    return openInBrowser(url);
}

void installLinkOpener(LinkOpener opener)
{
    installedOpener() = std::move(opener);
}

void openAccountPage(AssistantService& service, QObject& context)
{
    // The context is held weakly, so an answer that comes after its deletion finds null and opens
    // nothing.
    service.accountPageURL([guard = QPointer<QObject>(&context)](std::optional<URL> page) {
        if (guard && page)
            openAssistantLink(*page);
    });
}

} // namespace vellory::app

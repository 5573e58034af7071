/*
 * Turns a written target into a URL when it parses strictly, is absolute and has an accepted
 * scheme.
 */
#include "editor/reading/ReadingLinks.h"

namespace vellory::app::ReadingLinks {

QUrl linkTarget(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return {};
    const QString scheme = url.scheme().toLower();
    // A mail address sits in the path, not the host, so a bare "mailto:" is refused.
    if (scheme == QLatin1String("mailto"))
        return url.path().isEmpty() ? QUrl() : url;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    if (url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    return url;
}

} // namespace vellory::app::ReadingLinks

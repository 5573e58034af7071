#pragma once

#include <QString>
#include <QUrl>

namespace vellory::app::ReadingLinks {

// The link a target written in block text becomes, or an invalid URL when it stays plain text. The
// text comes from MCP clients as well as from the author, so only web and mail links are links: http
// and https with a host and without user info (no "trusted.example@elsewhere"), and mailto. Every
// other scheme (file:, vellory:, javascript:, a desktop handler's own) stays plain text.
QUrl linkTarget(const QString& target);

} // namespace vellory::app::ReadingLinks

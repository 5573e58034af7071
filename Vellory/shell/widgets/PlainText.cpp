/*
 * Prepares text so that Qt's menus and tooltips show it literally; the string_view forms convert
 * it and hand it to the QString forms.
 */
#include "shell/widgets/PlainText.h"

#include "shell/widgets/QtText.h"

namespace vellory::app {

QString plainMenuText(std::string_view text)
{
    return plainMenuText(qtText(text));
}

QString plainMenuText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString plainToolTip(std::string_view text)
{
    return plainToolTip(qtText(text));
}

QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The paragraph tag makes Qt read this as rich text, which turns the escapes back into
    // characters.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace vellory::app

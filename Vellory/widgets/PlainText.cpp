/*
 * Makes labels, menu titles and tooltips show text literally, by switching off or escaping what Qt
 * would interpret. The string_view overloads convert from UTF-8 and pass on to the QString ones.
 */
#include "widgets/PlainText.h"

#include "widgets/QtText.h"

#include <QLabel>

namespace vellory::app {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Set before the text, so the label does not first examine it for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString plainMenuText(std::string_view text)
{
    return plainMenuText(qtText(text));
}

QString plainMenuText(const QString& text)
{
    QString escaped = text;
    // "Salt & Pepper" becomes "Salt && Pepper", which a menu shows with one ampersand.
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
    // Always rich text, so that the escaped characters show as themselves.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace vellory::app

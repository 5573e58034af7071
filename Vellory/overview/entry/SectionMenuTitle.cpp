/*
 * Builds a menu item's text from an outline row: depth 2 puts eight spaces before the title.
 */
#include "overview/entry/SectionMenuTitle.h"

#include "widgets/PlainText.h"
#include "widgets/QtText.h"

namespace vellory::app {

QString sectionMenuTitle(const FlatSection& row)
{
    return plainMenuText(
        QString(static_cast<qsizetype>(row.depth * 4), QLatin1Char(' ')) + qtText(row.section.displayTitle()));
}

} // namespace vellory::app

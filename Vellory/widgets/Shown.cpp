/*
 * Compares the request with the widget's own explicit hide, so a hidden parent does not matter.
 */
#include "widgets/Shown.h"

#include <QWidget>

namespace vellory::app {

void setShown(QWidget& widget, bool shown)
{
    const bool hidden = widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (hidden == shown)
        widget.setVisible(shown);
}

} // namespace vellory::app

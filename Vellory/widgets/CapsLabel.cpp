#include "widgets/CapsLabel.h"

#include "widgets/Fonts.h"

namespace vellory::app {

CapsLabel::CapsLabel(const QString& text, int size, QWidget* parent)
    : QLabel(parent)
{
    setFont(fontOf(size));
    setTextFormat(Qt::PlainText);
    // Drawn in the window text colour wherever it sits: inside a scroll area's viewport a label
    // would otherwise take the text role, which colours set on the window text never reach.
    setForegroundRole(QPalette::WindowText);
    setCaption(text);
}

QFont CapsLabel::fontOf(int size)
{
    QFont font = sansFont(size, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.08 * size);
    return font;
}

void CapsLabel::setCaption(const QString& text)
{
    setText(text.toUpper());
    setAccessibleName(text);
}

} // namespace vellory::app

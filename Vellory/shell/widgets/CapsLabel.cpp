/*
 * Shows a caption in letterspaced capitals, while its accessible name keeps the original case,
 * which screen readers handle better than capitals.
 */
#include "shell/widgets/CapsLabel.h"

#include "shell/widgets/Fonts.h"

namespace vellory::app {

CapsLabel::CapsLabel(const QString& text, int size, QWidget* parent)
    : QLabel(parent)
{
    QFont font = sansFont(size, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.08 * size);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setCaption(text);
}

void CapsLabel::setCaption(const QString& text)
{
    setText(text.toUpper());
    setAccessibleName(text);
}

} // namespace vellory::app

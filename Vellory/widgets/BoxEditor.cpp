/*
 * Sets up a growing text field with the font, line spacing and colours of the boxes.
 */
#include "widgets/BoxEditor.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace vellory::app {

BoxEditor::BoxEditor(const QString& placeholder, QWidget* parent)
    : GrowingTextEdit(4, parent)
{
    setFont(sansFont(13));
    setLineSpacing(3);
    setPlaceholderText(placeholder);
    // The placeholder vanishes once there is text; screen readers still get the name.
    setAccessibleName(placeholder);
    auto colors = palette();
    colors.setColor(QPalette::Text, Palette::ink());
    colors.setColor(QPalette::PlaceholderText, Palette::muted());
    setPalette(colors);
}

} // namespace vellory::app

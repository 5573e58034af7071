/*
 * Builds a placeholder pane from a picture and a heading. Both are children of the returned widget
 * and go with it; a caller that passes no parent has to see to its deletion.
 */
#include "widgets/ContentUnavailable.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbols.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vellory::app {

QWidget* contentUnavailable(const QString& title, const QString& symbol, QWidget* parent)
{
    auto* view = new QWidget(parent);
    auto* picture = new QLabel(view);
    picture->setPixmap(Symbols::pixmap(symbol, 40, Palette::muted(), QFont::Normal, view->devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    auto* heading = new QLabel(title, view);
    heading->setFont(sansFont(17, QFont::DemiBold));
    heading->setAlignment(Qt::AlignCenter);
    Palette::setTextColor(*heading, Palette::muted());
    auto* layout = new QVBoxLayout(view);
    // This stretch and the equal one at the end share the spare height, which keeps the pair in
    // the middle.
    layout->addStretch(1);
    layout->addWidget(picture);
    layout->addSpacing(10);
    layout->addWidget(heading);
    layout->addStretch(1);
    return view;
}

} // namespace vellory::app

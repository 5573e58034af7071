/*
 * Builds a fixed-size dialog from a single column: the wordmark, the version line, the build line
 * and an OK button. The constructor does all the assembly and takes its two texts from the static
 * functions, which need no window and can be called on their own.
 */
#include "window/AboutWindow.h"

#include "core/Alert.h"
#include "platform/AppInfo.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/Wordmark.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// Wide enough for its title in any window manager's title bar.
constexpr int windowWidth = 300;

QLabel* centredLine(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = plainLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    // Lets the reader select the version or build with the mouse, for example to copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Palette::setTextColor(*label, color);
    return label;
}

} // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent)
{
    Alert::prepareDialog(*this, QStringLiteral("About Vellory"));
    Palette::setFill(*this, Palette::panel());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 32, 24, 20);
    layout->setSpacing(0);
    layout->addWidget(new Wordmark, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(centredLine(versionLine(), sansFont(13, QFont::DemiBold), Palette::ink()));
    layout->addSpacing(4);
    layout->addWidget(centredLine(buildLine(), sansFont(12), Palette::muted()));
    layout->addSpacing(24);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Once it is the window's: a dialog keeps its default button.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // In a vertical layout a strut sets a minimum width for the column inside the margins: 300 -
    // 24 - 24 = 252, which the side margins bring back to 300. SetFixedSize then holds the window
    // at the layout's size hint, so a longer line can still make it wider.
    layout->addStrut(windowWidth - 24 - 24);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutWindow::versionLine()
{
    return QStringLiteral("Vellory ") + QString::fromStdString(AppInfo::version());
}

QString AboutWindow::buildLine()
{
    return QStringLiteral("Build ") + QString::fromStdString(AppInfo::build());
}

} // namespace vellory::app

#include "book/ExportSheet.h"

#include "shell/app/AppModel.h"
#include "shell/widgets/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory::app {

ExportSheet::ExportSheet(AppModel& model, const Project& project, std::optional<SidebarItem>, QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("Export"), this);
    title->setFont(sansFont(22, QFont::DemiBold));
    auto* name = new QLabel(QString::fromStdString(project.displayTitle()), this);
    name->setTextFormat(Qt::PlainText);
    auto* close = new QPushButton(QStringLiteral("Cancel"), this);
    connect(close, &QPushButton::clicked, this, [&model] { model.setShowingExport(false); });

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(name);
    layout->addLayout(footer);
}

} // namespace vellory::app

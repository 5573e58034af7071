/*
 * Shows a project's kind, title and synopsis as three stacked labels and keeps them current. The
 * constructor fills them from the project it is given. After that, store notices drive the same
 * private fill method, each time with a record looked up afresh by the id kept at construction.
 */
#include "overview/OverviewView.h"

#include "shell/app/AppModel.h"
#include "shell/widgets/CapsLabel.h"
#include "shell/widgets/Fonts.h"
#include "shell/widgets/Palette.h"
#include "store/LibraryStore.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

QLabel* plainLabel(const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    Palette::setTextColor(*label, color);
    return label;
}

} // namespace

OverviewView::OverviewView(AppModel& model, const Project& project, QWidget* parent)
    : QWidget(parent)
    , projectID_(project.id)
    , kind_(new CapsLabel({}, 11, this))
    , title_(plainLabel(sansFont(32, QFont::DemiBold), Palette::ink(), this))
    , synopsis_(plainLabel(editorTextFont(18, model.defaults()), Palette::muted(), this))
{
    // The label is made without a caption; the call to show at the end of the constructor gives it
    // one.
    Palette::setTextColor(*kind_, Palette::muted());
    synopsis_->setMaximumWidth(560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(8);
    layout->addWidget(kind_);
    layout->addWidget(title_);
    layout->addSpacing(12);
    layout->addWidget(synopsis_);
    layout->addStretch(1);

    // Notices for other properties or other projects are dropped before the lookup. If the project
    // can't be found any more, the labels keep their last text.
    storeSubscription_ = model.store().subscribe([this, &model](const StoreChange& change) {
        if (change.property != StoreChange::Property::projects || change.projectID != projectID_)
            return;
        if (auto changed = model.store().findProject(projectID_))
            show(*changed);
    });
    show(project);
}

// This name hides QWidget::show() for code that holds an OverviewView.
void OverviewView::show(const Project& project)
{
    kind_->setCaption(QString::fromUtf8(label(project.kind)));
    title_->setText(QString::fromStdString(project.displayTitle()));
    synopsis_->setText(QString::fromStdString(project.synopsis));
}

} // namespace vellory::app

/*
 * Displays one entry's kind, name and summary and keeps them current. The view remembers only the
 * two ids; on each relevant store change it looks the entry up again and passes it to show(),
 * which the constructor also uses for the first display.
 */
#include "overview/EntryView.h"

#include "model/tree/ProjectTree.h"
#include "shell/app/AppModel.h"
#include "shell/widgets/CapsLabel.h"
#include "shell/widgets/Fonts.h"
#include "shell/widgets/Palette.h"
#include "store/LibraryStore.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vellory::app {

EntryView::EntryView(AppModel& model, const Project& project, const CodexEntry& entry, QWidget* parent)
    : QWidget(parent)
    , projectID_(project.id)
    , entryID_(entry.id)
    , kind_(new CapsLabel({}, 11, this))
    , name_(new QLabel(this))
    , summary_(new QLabel(this))
{
    Palette::setTextColor(*kind_, Palette::muted());
    for (auto* label : {name_, summary_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    name_->setFont(sansFont(28, QFont::DemiBold));
    summary_->setFont(editorTextFont(17, model.defaults()));
    // Limits the line length of the summary in a wide pane.
    summary_->setMaximumWidth(560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(8);
    layout->addWidget(kind_);
    layout->addWidget(name_);
    layout->addSpacing(12);
    layout->addWidget(summary_);
    layout->addStretch(1);

    // The callback captures the model by reference, so the model has to outlive the subscription.
    // Changes to other projects or other properties are ignored.
    storeSubscription_ = model.store().subscribe([this, &model](const StoreChange& change) {
        if (change.property != StoreChange::Property::projects || change.projectID != projectID_)
            return;
        const auto project = model.store().findProject(projectID_);
        // If the project or the entry is gone, the labels keep their last text.
        if (auto changed = project ? findEntry(*project, entryID_) : std::nullopt)
            show(*changed);
    });
    show(entry);
}

// This overload hides QWidget::show(), so making the view visible through an EntryView pointer
// needs the base class's name.
void EntryView::show(const CodexEntry& entry)
{
    kind_->setCaption(QString::fromUtf8(label(entry.kind)));
    name_->setText(QString::fromStdString(entry.displayName()));
    summary_->setText(QString::fromStdString(entry.summary));
}

} // namespace vellory::app

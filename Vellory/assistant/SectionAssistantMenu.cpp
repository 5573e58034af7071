/*
 * Keeps a tool button and its menu in step with the assistant, the store and the open project.
 * Changes from all three end in refresh, which settles whether the button is offered, enabled and
 * visible; the menu's entries are made only when it opens, so their costs are read at that moment.
 * The section is held by ID and looked up anew each time, since it can vanish or change between
 * calls. Actions go straight to the service, while the batch of pictures passes through a
 * confirmation first.
 */
#include "assistant/SectionAssistantMenu.h"

#include "assistant/AssistantMenuItems.h"
#include "assistant/AssistantMenuItems.h"
#include "assistant/AssistantPictures.h"
#include "assistant/AssistantService.h"
#include "assistant/AssistantTexts.h"
#include "assistant/AssistantTexts.h"
#include "assistant/AssistantWords.h"
#include "core/Alert.h"
#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryNotices.h"
#include "store/LibraryQueries.h"
#include "widgets/CapsMenuButton.h"
#include "widgets/Formatting.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QMenu>
#include <QPushButton>

namespace vellory::app {

QString SectionAssistantMenu::batchTitle(std::int64_t count)
{
    if (count == 1)
        return QStringLiteral("Generate the Missing Picture");
    return QStringLiteral("Generate ") + QString::number(count) + QStringLiteral(" Missing Pictures");
}

QString SectionAssistantMenu::batchMessage(std::int64_t count, std::optional<std::int64_t> pricePerPicture)
{
    // Only the opening words depend on the number; the total is worked out from the count and the
    // price, with an unknown price taken as 0.
    return (count == 1 ? QStringLiteral("It is drawn") : QStringLiteral("They are drawn one after another"))
        + QStringLiteral(" from the illustration briefs that have no picture yet, for ")
        + creditsText(creditsTimes(count, pricePerPicture.value_or(0)))
        + QStringLiteral(
            " in all. Running out of credits stops the rest; a brief the service will not draw is "
            "skipped.");
}

SectionAssistantMenu::SectionAssistantMenu(AppModel& model, std::string sectionID, QWidget* parent)
    : QToolButton(parent)
    , model_(model)
    , assistant_(model.assistant())
    , sectionID_(std::move(sectionID))
    , menu_(new QMenu(this))
    , pendingRefresh_(*this, [this] { refresh(); })
{
    setText(QStringLiteral("ASSISTANT"));
    setAccessibleName(QStringLiteral("Assistant"));
    makeCapsMenuButton(*this, *menu_);
    connect(menu_, &QMenu::aboutToShow, this, &SectionAssistantMenu::fillMenu);

    assistantSubscription_ = assistant_.subscribe([this](AssistantService::Property) { refresh(); });
    // Only changes to the open project matter here. They are scheduled rather than handled at
    // once, so a burst of notices ends in a single refresh.
    storeSubscription_ = model_.notices().subscribe([this](const StoreChange& change) {
        if (change.property == StoreChange::Property::projects && change.projectID == model_.projectID())
            pendingRefresh_.schedule();
    });
    connect(&model_, &AppModel::projectIDChanged, this, &SectionAssistantMenu::refresh);
    refresh();
}

std::optional<Section> SectionAssistantMenu::section() const
{
    const auto& projectID = model_.projectID();
    const auto* found = projectID ? model_.queries().section(*projectID, sectionID_) : nullptr;
    // A copy is returned, so callers do not hold a pointer into the store's data.
    return found ? std::optional<Section>(*found) : std::nullopt;
}

bool SectionAssistantMenu::offersPictures() const
{
    if (!assistant_.catalog().pictures)
        return false;
    const auto project = model_.queries().findProject(model_.projectID());
    // Only a value of false switches pictures off. When no project is found, the catalog's word
    // alone decides.
    return !project || project->artDirection.pictures != false;
}

std::int64_t SectionAssistantMenu::missingPictureCount(const Section& section) const
{
    return offersPictures() ? static_cast<std::int64_t>(AssistantPictures::missingPictures(section).size()) : 0;
}

void SectionAssistantMenu::refresh()
{
    // This pass already does what a scheduled one would do, so the scheduled one is dropped.
    pendingRefresh_.cancel();
    const auto current = section();
    const bool offered = current && assistant_.isReady()
        && (!assistant_.catalog().sectionActions.empty() || missingPictureCount(*current) > 0);
    // Enabling and the tooltip come before the early return below, because they can change while
    // the offer stays the same.
    setEnabled(!assistant_.isRunning(sectionID_));
    if (current)
        setToolTip(QStringLiteral("The assistant on this whole ") + qtText(label(current->kind)).toLower());
    // A header shows every item of its controls that is not hidden on purpose, so the first pass
    // hides it too. It is shown only inside the header: without a parent it would open as a window.
    const bool changed = offered != offered_;
    // offered_ starts out false, so a first pass with nothing to offer looks unchanged. Qt sets
    // this attribute once a widget has been shown or hidden explicitly; while it is missing, the
    // pass goes on and hides the button.
    if (!changed && testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    offered_ = offered;
    // An offered button without a parent is left alone and the attribute stays unset, so a later
    // refresh, once there is a parent, still gets to show it.
    if (!offered || parentWidget())
        setVisible(offered);
    // Sent only when the answer differs from the last one, so listeners hear nothing from a first
    // pass that offers nothing.
    if (changed)
        Q_EMIT offeredChanged();
}

void SectionAssistantMenu::fillMenu()
{
    menu_->clear();
    const auto current = section();
    if (!current)
        return;
    const auto& actions = assistant_.catalog().sectionActions;
    const auto words = AssistantWords::wordCount(*current);
    for (const auto& action : actions) {
        auto* item = menu_->addAction(plainMenuText(qtText(action.title) + menuPartSeparator()
            + creditsText(assistant_.sectionCost(action, *current))));
        item->setToolTip(plainToolTip(action.summary));
        // The limit itself is still allowed: with a maxWords of 2000, a section of 2000 words can
        // run and one of 2001 cannot. A section without words is disabled too, but gets no
        // explaining line.
        const bool tooLong = words > action.maxWords;
        item->setEnabled(words > 0 && !tooLong);
        // The ID is copied into the handler, which therefore does not depend on the catalog entry
        // still being there at the click.
        connect(item, &QAction::triggered, this,
            [this, actionID = action.id] { assistant_.runSectionAction(actionID, sectionID_); });
        if (tooLong) {
            menu_->addAction(plainMenuText(QStringLiteral("Too long for one ") + qtText(action.title).toLower()
                                 + QStringLiteral(": ") + groupedInteger(words) + QStringLiteral(" of ")
                                 + groupedInteger(action.maxWords) + QStringLiteral(" words")))
                ->setEnabled(false);
        }
    }
    const auto price = assistant_.pictureCost();
    const auto missing = missingPictureCount(*current);
    // The item names its total, so it needs a known price as well as something to draw.
    if (price && missing > 0) {
        if (!actions.empty())
            menu_->addSeparator();
        // The ellipsis tells that a question follows before anything is spent.
        auto* batch = menu_->addAction(batchTitle(missing) + menuPartSeparator()
            + creditsText(creditsTimes(missing, *price)) + QStringLiteral("\u2026"));
        connect(batch, &QAction::triggered, this, [this, missing] { confirmPictures(missing); });
    }
    menu_->addSeparator();
    menu_->addAction(plainMenuText(assistantStatusLine(assistant_)))->setEnabled(false);
}

void SectionAssistantMenu::confirmPictures(std::int64_t count)
{
    // One question at a time. The pointer is a QPointer and turns null when the box is deleted,
    // which lets the next one open.
    if (confirmation_)
        return;
    auto* box = Alert::make(window(), batchTitle(count) + QStringLiteral("?"),
        batchMessage(count, assistant_.pictureCost()));
    auto* generate = Alert::addAnswers(*box, batchTitle(count));
    // The count serves only the wording of the question; the service is given just the section and
    // not that number.
    connect(generate, &QAbstractButton::clicked, this,
        [this] { assistant_.generateMissingPictures(sectionID_); });
    confirmation_ = box;
    // open() returns at once, so the answer arrives through the button's signal and not as a
    // result here.
    box->open();
}

} // namespace vellory::app

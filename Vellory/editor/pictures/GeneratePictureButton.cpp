/*
 * Offers to draw a picture for the block it was last given. refresh works out from the assistant,
 * the project and the block whether the button shows, what it says and whether it can be pressed.
 * A click goes through start, which draws at once for a block without a picture file and asks
 * through confirmReplace for one that has it.
 */
#include "editor/pictures/GeneratePictureButton.h"

#include "assistant/AssistantService.h"
#include "assistant/AssistantTexts.h"
#include "core/Alert.h"
#include "core/AppModel.h"
#include "store/LibraryQueries.h"
#include "widgets/Formatting.h"

#include <QMessageBox>
#include <QPushButton>

namespace vellory::app {

GeneratePictureButton::GeneratePictureButton(AppModel& model, QWidget* parent)
    : PillButton(QString(), false, {}, parent)
    , model_(model)
{
    connect(this, &QAbstractButton::clicked, this, &GeneratePictureButton::start);
    refresh();
}

void GeneratePictureButton::setBlock(const Block& block)
{
    block_ = block;
    refresh();
}

// While the button is not offered, its title, enabled state and tooltip are left as they were;
// they are worked out again once it is.
void GeneratePictureButton::refresh()
{
    auto& assistant = model_.assistant();
    const auto cost = assistant.pictureCost();
    bool offered = assistant.isReady() && cost.has_value();
    if (offered) {
        // Only a switch turned off hides it: unset, on, or no open project found all let it show.
        const auto project = model_.queries().findProject(model_.projectID());
        offered = !project || project->artDirection.pictures.value_or(true);
    }
    if (offered) {
        const bool hasFile = block_.pictureFile().has_value();
        setTitle((hasFile ? QStringLiteral("Generate Again · ") : QStringLiteral("Generate Picture · "))
            + groupedInteger(*cost));
        // Spaces and line breaks alone count as blank.
        const bool blank = QString::fromUtf8(block_.text.str()).trimmed().isEmpty();
        setEnabled(!blank && !block_.id.empty() && !assistant.isRunning(block_.id));
        const QString price = creditsText(*cost);
        setToolTip(blank ? QStringLiteral("Write a brief first: what the picture shows, and its mood.")
                         : QStringLiteral("Draw a picture of what this brief describes for ") + price
                    + QStringLiteral(". How it looks comes from the project’s art direction, on the Overview page."));
    }
    setVisible(offered);
    // Told only on a change, and after setVisible, because the listening box lays its row out by
    // which controls are hidden.
    if (offered != offered_) {
        offered_ = offered;
        Q_EMIT offeredChanged();
    }
}

// The cost is asked for again here, as it may have gone since the last refresh; the last argument
// of generatePicture tells a first picture (false) from a replacement (true).
void GeneratePictureButton::start()
{
    const auto cost = model_.assistant().pictureCost();
    if (!offered_ || !cost || block_.id.empty())
        return;
    if (block_.pictureFile()) {
        confirmReplace(*cost);
        return;
    }
    model_.assistant().generatePicture(block_.id, false);
}

void GeneratePictureButton::confirmReplace(std::int64_t cost)
{
    // One question at a time: the QPointer turns null when the box is deleted, and only then can
    // another open.
    if (confirmation_)
        return;
    auto* box = Alert::make(window(), QStringLiteral("Replace this picture?"),
        QStringLiteral("A new picture is drawn from the brief for ") + creditsText(cost)
            + QStringLiteral(". Undo brings the current one back."));
    auto* generate = Alert::addAnswers(*box, QStringLiteral("Generate a New Picture"));
    connect(generate, &QAbstractButton::clicked, this, [this] {
        if (!block_.id.empty())
            model_.assistant().generatePicture(block_.id, true);
    });
    confirmation_ = box;
    box->open();
}

} // namespace vellory::app

/*
 * Makes a link-styled button that follows whichever entry show() was last given. Construction and
 * later changes go through show(), which stores the ID, looks the entry up and sets text, enabled
 * state and tooltip together. A click hands the stored ID to the model as its selection.
 */
#include "sections/EntryLink.h"

#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "widgets/EntryKindSymbol.h"
#include "widgets/Fonts.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

namespace vellory::app {

EntryLink::EntryLink(AppModel& model, const Project& project, const std::string& entryID, QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    auto font = sansFont(13);
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    // The ID is read at click time, so a later show() retargets the link without reconnecting. The
    // model is captured by reference.
    connect(this, &QPushButton::clicked, this, [this, &model] { model.setSelection(SidebarItem::entry(entryID_)); });
    show(project, entryID);
}

void EntryLink::show(const Project& project, const std::string& entryID)
{
    entryID_ = entryID;
    const auto* target = entryIn(project, entryID);
    setText(target ? plainMenuText(target->displayName()) : QStringLiteral("Missing entry"));
    setEnabled(target != nullptr);
    setToolTip(target ? openEntryToolTip(*target) : QString());
}

QString openEntryToolTip(const CodexEntry& entry)
{
    return plainToolTip(QStringLiteral("Open ") + qtText(entry.displayName()) + QStringLiteral(" (")
        + lowerLabel(entry.kind) + QStringLiteral(")"));
}

} // namespace vellory::app

/*
 * Builds the assistant's submenu for one block: an entry for each action with its cost, then a
 * greyed line with the current model and the credits left. What is shown is read from the service
 * once, while the menu is built.
 */
#include "editor/assistant/AssistantMenuItems.h"

#include "assistant/AssistantService.h"
#include "editor/assistant/AssistantTexts.h"
#include "platform/text/Text.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QMenu>

namespace vellory::app {

QString menuPartSeparator()
{
    return QStringLiteral("  ·  ");
}

QString assistantStatusLine(const AssistantService& service)
{
    QString line;
    if (const auto* model = service.currentModel())
        line = qtText(model->name) + QStringLiteral(" model");
    // Either part may be missing: the separator appears only between two, and with neither the
    // line is empty.
    if (const auto credits = service.creditsLeft()) {
        if (!line.isEmpty())
            line += menuPartSeparator();
        line += creditsText(*credits) + QStringLiteral(" left");
    }
    return line;
}

QMenu* addAssistantMenuItems(QMenu& menu, AssistantService& service, const Block& block)
{
    const auto& actions = service.actions(block);
    // Null tells the caller that the menu was left as it was.
    if (!service.isReady() || actions.empty())
        return nullptr;
    auto* submenu = menu.addMenu(QStringLiteral("Assistant"));
    // QMenu does not show the tool tips of its actions by default.
    submenu->setToolTipsVisible(true);
    for (const auto& action : actions) {
        const auto title
            = qtText(action.title) + menuPartSeparator() + creditsText(service.actionCost(action));
        auto* item = submenu->addAction(plainMenuText(title));
        item->setToolTip(plainToolTip(action.summary));
        // The identifiers are copied, as block and action may be gone when the entry is chosen.
        // The service is held by reference and must outlive the submenu.
        QObject::connect(item, &QAction::triggered, submenu,
            [&service, actionID = action.id, blockID = block.id] { service.runAction(actionID, blockID); });
    }
    // An empty line would only be a blank row.
    if (const auto status = assistantStatusLine(service); !status.isEmpty()) {
        submenu->addSeparator();
        submenu->addAction(plainMenuText(status))->setEnabled(false);
    }
    const bool blank = text::trimWhitespaceAndNewlines(block.text.str()).empty();
    // An empty block, or one with work running, greys the submenu out instead of leaving it out.
    submenu->menuAction()->setEnabled(!service.isRunning(block.id) && !blank);
    return submenu;
}

} // namespace vellory::app

#pragma once

#include "model/records/Block.h"

#include <QString>

class QMenu;

namespace vellory {
class AssistantService;
}

namespace vellory::app {

// The block menu's "Assistant" submenu: one item per action the service offers for the block, with
// its cost ("Tighten  ·  1 credit") and its summary as tooltip, then a line on the account. It is
// there only while the service is ready and has actions for the block, and disabled while work
// runs on the block or its text is blank.

// What stands between the parts of an assistant menu's lines: "Tighten  ·  1 credit".
QString menuPartSeparator();

// "<model> model  ·  <credits> left", either half alone, or empty when neither is known.
QString assistantStatusLine(const AssistantService& service);

// Appends the submenu to the menu; none when there is none to show.
QMenu* addAssistantMenuItems(QMenu& menu, AssistantService& service, const Block& block);

} // namespace vellory::app

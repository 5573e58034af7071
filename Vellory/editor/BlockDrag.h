#pragma once

#include "model/records/Block.h"

#include <QPixmap>
#include <QString>

#include <functional>

class QDrag;
class QObject;

namespace vellory::app {

// Dragging a block from its grip: the drag carries the block's reference and nothing else, and
// shows a small card with the start of the block's text.
//
// A drop inside the application lands while the drag is still running, in a nested event loop
// under the grip that started it. So that no row goes away under the grip in that loop, drop
// targets hand their change of the store to `changeAfterDrag`, which keeps it until the drag has
// ended.

// The block's text, or its kind's label when it has none ("Heading" for an empty heading).
QString dragPreviewText(const Block& block);
// The text on a paper card: sans 12, at most two lines and 280 wide, 8 of padding.
QPixmap dragPreview(const Block& block, qreal devicePixelRatio);

// A drag of the block's reference with its preview, owned by the source.
QDrag* makeBlockDrag(QObject* source, const Block& block);
// Runs the drag to its end, then the changes its drop handed over.
Qt::DropAction runBlockDrag(QDrag& drag);
// While a block drag of this application runs, keeps the change for its end; otherwise makes it
// now. True when it was kept, or made and succeeded.
bool changeAfterDrag(std::function<bool()> change);

} // namespace vellory::app

#pragma once

#include "model/records/Block.h"

#include <QPixmap>
#include <QString>

class QDrag;
class QObject;

namespace vellory::app {

// Dragging a block from its grip: the drag carries the block's reference and nothing else, and
// shows a small card with the start of the block's text. It runs through `runDrag`
// (core/DragInProgress.h), so that the drops it lands on change the store only after it.

// The block's text, or its kind's label when it has none ("Heading" for an empty heading).
QString dragPreviewText(const Block& block);
// The text on a paper card: sans 12, at most two lines and 280 wide, 8 of padding.
QPixmap dragPreview(const Block& block, qreal devicePixelRatio);

// A drag of the block's reference with its preview, owned by the source.
QDrag* makeBlockDrag(QObject* source, const Block& block);

} // namespace vellory::app

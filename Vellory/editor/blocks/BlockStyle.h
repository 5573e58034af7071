#pragma once

#include "model/records/ManuscriptKinds.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// How a block's text is set, by its kind: the font (scaled with the editor size), the space added
// between its lines, its alignment, its colour and the prompt of an empty block.
struct BlockStyle {
    QFont font;
    qreal lineSpacing = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color;
    QString placeholder;

    static BlockStyle of(BlockKind kind, const UserDefaults& defaults);
};

} // namespace vellory::app

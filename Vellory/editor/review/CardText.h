#pragma once

#include "model/search/TextDiff.h"

#include <QTextEdit>

#include <vector>

namespace vellory::app {

// The text of a review card: read-only, selectable with the mouse, without frame, background or
// scroll bars, as tall as its text at its width. What it shows is set from character formats,
// never read as markup.
class CardText : public QTextEdit {
    Q_OBJECT

public:
    explicit CardText(QWidget* parent = nullptr);

    // The text as written, in the font, with the line spacing between lines.
    void showPlain(const QString& text, const QFont& font, qreal lineSpacing);
    // The diff's segments, marked as DiffText marks them.
    void showDiff(const std::vector<TextDiff::Segment>& segments, const QFont& font, qreal lineSpacing);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    void begin(const QFont& font, qreal lineSpacing, QTextCursor& cursor);
};

} // namespace vellory::app

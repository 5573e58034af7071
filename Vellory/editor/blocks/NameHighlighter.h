#pragma once

#include "model/records/Project.h"

#include <QColor>
#include <QSyntaxHighlighter>

#include <string>
#include <string_view>
#include <vector>

namespace vellory::app {

// Tints the names of story-bible entries in a block's own text document, by the kind of the
// entry: formats laid over the text, so the text, its caret and its undo are untouched, and the
// tint lies exactly under the glyphs whatever the block's font and line spacing.
class NameHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit NameHighlighter(QTextDocument* document);

    // The tint of a kind of entry.
    static QColor tint(EntryKind kind);

    // Finds the names in the text afresh: the project's entries less the excluded ones. They show
    // when the text is next laid out, or on `rehighlight`.
    void find(std::string_view text, const Project& project, const std::vector<std::string>& excluding);
    // No tints at all, from the next layout or `rehighlight` on.
    void clear() { tints_.clear(); }
    // How many times the names were looked for, for the tests of when that happens.
    int runs() const { return runs_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Tint {
        int start;
        int end;
        QColor color;
    };
    std::vector<Tint> tints_;
    int runs_ = 0;
};

} // namespace vellory::app

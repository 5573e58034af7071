#pragma once

#include "model/records/SharedText.h"
#include "model/search/TextDiff.h"

#include <QTextCharFormat>

#include <vector>

class QTextCursor;

namespace vellory::app {

// The word diff of a suggestion as one text: unchanged words as they are, removed words struck
// through in the secondary colour, added words on pale green, and a space between a removed run
// and the added run after it where neither has one. Built from character formats, so nothing of
// the texts is ever read as markup.
//
// It keeps the diff of the last pair of texts and computes it again only when one of them changed.
class DiffText {
public:
    // The segments for the pair; true in `changed` when they were computed anew.
    const std::vector<TextDiff::Segment>& diff(const SharedText& old, const SharedText& proposed, bool* changed = nullptr);
    // The segments of the last pair.
    const std::vector<TextDiff::Segment>& segments() const { return segments_; }

    // The segments at the cursor, each in the base format with its own marks on top.
    static void write(QTextCursor& cursor, const std::vector<TextDiff::Segment>& segments,
        const QTextCharFormat& base = {});
    static QTextCharFormat format(TextDiff::Kind kind, const QTextCharFormat& base = {});

private:
    SharedText old_;
    SharedText proposed_;
    bool computed_ = false;
    std::vector<TextDiff::Segment> segments_;
};

} // namespace vellory::app

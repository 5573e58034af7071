#pragma once

#include <QString>
#include <QTextFormat>

#include <memory>
#include <vector>

class QTextDocument;

namespace vellory::app {

class ReadingPictures;
struct ReadingDocument;

namespace ReadingText {

// The object type of the pictures in the text, drawn by ReadingPictureHandler.
inline constexpr int pictureObjectType = QTextFormat::UserObject + 1;
// The property of a picture's character that names its file.
inline constexpr int pictureFileProperty = QTextFormat::UserProperty + 1;
// The reading column's width before the view has one of its own: the text's size hint, and the
// width its pictures are laid out at meanwhile.
inline constexpr int defaultColumnWidth = 600;

// Where a picture stands in the text.
struct PicturePlace {
    int position;
    QString file;
};

struct Made {
    std::unique_ptr<QTextDocument> text;
    std::vector<PicturePlace> pictures;
};

// The continuous styled text of the section and its subsections: headings of the subsections,
// every block but author notes in its reading style, inline Markdown set, story-bible names tinted,
// pictures at the column's width. One paragraph per piece; a block's line breaks stay inside its
// paragraph. Pictures known to be unreadable are left out, those whose size is still being read
// are in (their paragraph is laid out again once it is known); `pictures` may be null (no pictures).
Made make(const ReadingDocument& document, ReadingPictures* pictures);

} // namespace ReadingText

} // namespace vellory::app

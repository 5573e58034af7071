#pragma once

#include <QString>

namespace vellory::app {

// The Markdown emphasis markers of block text.
inline const QString boldMarker = QStringLiteral("**");
inline const QString italicMarker = QStringLiteral("*");

// One replacement of a field's text and the selection after it, in UTF-16 code units.
struct TextReplacement {
    int from = 0;
    int length = 0;
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;

    friend bool operator==(const TextReplacement&, const TextReplacement&) = default;
};

// Wraps the selection (start, length) of the text in the marker, or unwraps it when the marker
// stands right on both sides of it. A single "*" next to bold markers is part of them, except on
// the inside of a bold-italic "***", so italics toggle inside and outside bold. The selected text
// stays selected; an empty selection gets a pair of markers with the caret between them.
TextReplacement toggleEmphasis(const QString& text, int start, int length, const QString& marker);

} // namespace vellory::app

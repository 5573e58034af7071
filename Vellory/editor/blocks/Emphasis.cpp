#include "editor/blocks/Emphasis.h"

namespace vellory::app {

namespace {

// The characters of the text at [from, from + count), or a null string when that runs outside it.
QString slice(const QString& text, int from, int count)
{
    if (from < 0 || from + count > text.size())
        return {};
    return text.mid(from, count);
}

} // namespace

TextReplacement toggleEmphasis(const QString& text, int start, int length, const QString& marker)
{
    const int k = static_cast<int>(marker.size());
    const int end = start + length;
    const QString selected = text.mid(start, length);
    bool markersCount = true;
    if (marker == italicMarker) {
        const bool insideBold = slice(text, start - 2, 2) == boldMarker && slice(text, end, 2) == boldMarker;
        markersCount = !insideBold || slice(text, start - 3, 3) == QStringLiteral("***");
    }
    if (markersCount && slice(text, start - k, k) == marker && slice(text, end, k) == marker)
        return {start - k, length + 2 * k, selected, start - k, length};
    return {start, length, marker + selected + marker, start + k, length};
}

} // namespace vellory::app

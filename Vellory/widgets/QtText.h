#pragma once

#include <QString>

#include <string_view>

namespace vellory::app {

// The library's UTF-8 text (labels, raw values, sentences) as Qt's.
inline QString qtText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vellory::app

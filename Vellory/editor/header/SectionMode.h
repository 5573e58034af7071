#pragma once

#include <QString>

namespace vellory::app {

// What a section page shows: its blocks to edit, or the section as continuous text to read.
enum class SectionMode { edit, read };

// "Edit" and "Read".
inline QString modeTitle(SectionMode mode)
{
    return mode == SectionMode::edit ? QStringLiteral("Edit") : QStringLiteral("Read");
}

} // namespace vellory::app

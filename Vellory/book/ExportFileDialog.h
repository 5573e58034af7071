#pragma once

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

namespace vellory::app {

// The system's save dialog in the folder given, with the suggested name and the format's
// extension; none when the author cancels it.
std::optional<std::filesystem::path> askForExportFile(QWidget* parent, const QString& suggestedName,
    const QString& extension, const std::filesystem::path& folder);

} // namespace vellory::app

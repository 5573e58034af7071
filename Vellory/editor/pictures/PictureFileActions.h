#pragma once

#include "core/FileReveal.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>

namespace vellory::app {

// Opening an illustration's picture file in the desktop's default viewer, and showing it in the
// file manager. Both act only on a regular file at the path (a link or anything else is left
// alone), and nothing is ever run: the desktop is asked to open the file, or the file manager to
// show it.
struct PictureFileActions {
    std::function<bool(const QUrl& file)> open;
    FileReveal::Routes reveal;

    // QDesktopServices and the file manager; tests put their own in place for as long as they run.
    static PictureFileActions& current();
    static PictureFileActions system();
};

// None when it was done, else the sentence for the author.
std::optional<QString> openPictureFile(const std::filesystem::path& file);
std::optional<QString> revealPictureFile(const std::filesystem::path& file);

} // namespace vellory::app

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class QMimeData;

namespace vellory::app {

// The picture a paste would bring, from what was copied:
// 1. picture files copied in a file manager (`text/uri-list`, or `x-special/gnome-copied-files`):
//    the first local regular file that is a picture by its leading bytes, read whole up to the
//    library's limit on a picture; when reading it fails, nothing else is tried. A pipe, a device
//    or a folder is never opened for reading, so a paste cannot hang on one;
// 2. otherwise, when plain text was copied, none: text wins over pictures;
// 3. otherwise PNG data, else TIFF data.
std::optional<std::vector<std::uint8_t>> pastedPicture(const QMimeData& data);
// Whether a paste could bring a picture, without reading any file: a local file was copied, or
// PNG or TIFF data without text.
bool mayHoldPicture(const QMimeData& data);

} // namespace vellory::app

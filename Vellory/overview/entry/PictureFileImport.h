#pragma once

#include <QUrl>

#include <cstdint>
#include <string>
#include <vector>

namespace vellory::app {

// A picture file the author dropped or chose, read for the store's import.
struct ImportedPicture {
    std::vector<std::uint8_t> bytes;
    std::string fileExtension;
};

// Reads a local regular file of at most the store's picture limit without ever blocking or
// reading more than the limit and one byte: another URL, a folder, a FIFO or a device is refused,
// a file over the limit is refused from its size, in the store's words, before a byte is read.
// Throws StoreError with the sentence the author sees.
ImportedPicture importPictureFile(const QUrl& url);

} // namespace vellory::app

#pragma once

#include "model/records/Block.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

// The pictures and passages clients give the tools, read and checked.
class PictureArguments {
public:
    // The bytes of an image file named by an absolute path ("~/" is the home folder), at most 25 MB.
    // The path is the client's: a link as its last part is refused and a pipe is never waited on.
    static std::string loadPictureFile(const std::string& path);
    // The bytes of base64 data (a data: URL too), at most 2 MB; characters outside the alphabet
    // are skipped.
    static std::string decodePictureData(std::string_view data);
    // Where the block's text is split after the quoted passage, in UTF-16 code units; the passage
    // must occur exactly once, overlapping occurrences counted.
    static std::int64_t splitOffset(std::string_view quoted, const Block& block);
};

} // namespace vellory

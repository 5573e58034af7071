#pragma once

#include "export/ExportDocument.h"
#include "pictures/PictureType.h"

namespace vellory::PDFRenderer {

// Whether a picture of the document can be placed. The document builder kept only pictures that
// decode, so the layout looks no further than the leading bytes and a size: laying a book out never
// reads a picture's pixels. One that still fails to decode is left empty when drawn.
inline bool isPlaceable(const ExportDocument::Picture& picture)
{
    return picture.data && picture.width > 0 && picture.height > 0
        && sniffPictureType(picture.bytes()).has_value();
}

} // namespace vellory::PDFRenderer

/*
 * Hands out a lock on one process-wide recursive mutex, made on first use.
 */
#include "export/pdf/internal/FontLock.h"

namespace vellory::PDFRenderer {

std::unique_lock<std::recursive_mutex> holdFonts()
{
    static std::recursive_mutex fonts;
    return std::unique_lock(fonts);
}

} // namespace vellory::PDFRenderer

/*
 * Asks the C library to return free heap memory to the system.
 */
#include "export/pdf/internal/HeapTrim.h"

#include <malloc.h>

namespace vellory::PDFRenderer {

void giveMemoryBack()
{
    ::malloc_trim(0);
}

} // namespace vellory::PDFRenderer

#pragma once

namespace vellory::PDFRenderer {

// Hands the memory a book's setting and drawing freed back to the system. The allocator keeps what
// threads free for them to reuse, in areas of its own for the threads that run at once; a book
// frees hundreds of megabytes, scattered over those areas, which the allocator would otherwise
// keep for the rest of the process.
void giveMemoryBack();

} // namespace vellory::PDFRenderer

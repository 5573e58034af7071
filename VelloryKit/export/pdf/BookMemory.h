#pragma once

namespace vellory::PDFRenderer {

// Hands the memory that setting and drawing books freed back to the system once no book has been
// set or drawn for a moment. The allocator keeps what threads free for them to reuse, in areas of
// its own for the threads that run at once; a long book frees hundreds of megabytes there, which
// the allocator would otherwise keep for the rest of the process. Handing it back costs the next
// book the time to take it again, so books made one after another keep it between them. Held for
// as long as a book is set or drawn, and by an export for as long as it runs, so that what it frees
// after the book (the document, the file's bytes) goes back too; any thread.
class BookMemory {
public:
    BookMemory();
    BookMemory(const BookMemory&) = delete;
    BookMemory& operator=(const BookMemory&) = delete;
    ~BookMemory();
};

} // namespace vellory::PDFRenderer

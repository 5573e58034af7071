#pragma once

#include "export/pdf/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class QPDF;

namespace vellory::PDFRenderer {

// The book PDF from the PDFs of its parts, drawn apart and added in page order, each as soon as it
// is drawn. A picture that several parts show is kept once. Pages of a bled book get the trim box
// and a bleed box equal to their media box, which printers read to cut them (cairo cannot write
// them). One part of an unbled book is the book as it is. Throws ExportError::failed(pdf) when a
// part is not a sound PDF.
class BookJoin {
public:
    explicit BookJoin(const Geometry& geometry);
    BookJoin(const BookJoin&) = delete;
    BookJoin& operator=(const BookJoin&) = delete;
    ~BookJoin();

    // The part's pages follow those of the parts added before.
    void add(std::vector<std::uint8_t> part);
    // The whole book; the join is spent.
    std::vector<std::uint8_t> finish();

private:
    Rect trim_;
    bool bleeds_;
    // Each part's bytes stay where they are until the book is written, which copies their objects.
    std::vector<std::vector<std::uint8_t>> parts_;
    std::vector<std::unique_ptr<QPDF>> read_;
};

} // namespace vellory::PDFRenderer

#include "export/pdf/PDFRenderer.h"
#include "export/pdf/internal/BookJoin.h"
#include "export/pdf/internal/PageDrawing.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace vellory::PDFRenderer {

namespace {

// Drawing a page costs about as much as setting it, most of it in cairo's PDF writer, so a long
// book is drawn in as many parts as there are threads to draw them; a part of fewer pages is not
// worth its copy of the fonts.
constexpr std::size_t pagesPerPart = 40;

std::size_t partCount(std::size_t pages)
{
    const std::size_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    return std::clamp<std::size_t>(pages / pagesPerPart, 1, threads);
}

} // namespace

Rendered render(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup)
{
    Layout laid = layout(document, options, setup);
    const std::span<const LaidPage> pages(laid.pages);
    const std::size_t count = partCount(pages.size());
    std::vector<std::vector<std::uint8_t>> parts(count);
    std::vector<std::exception_ptr> failures(count);
    const auto drawPart = [&](std::size_t part) {
        try {
            const std::size_t first = pages.size() * part / count;
            const std::size_t end = pages.size() * (part + 1) / count;
            parts[part] = drawPages(pages.subspan(first, end - first), laid.geometry, document, options);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        // The typeset text is only read from here on: its lines go to cairo, which is safe across threads.
        std::vector<std::jthread> others;
        for (std::size_t part = 1; part < count; ++part)
            others.emplace_back(drawPart, part);
        drawPart(0);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return {joinedBook(std::move(parts), laid.geometry), std::move(laid.plan)};
}

PagePlan renderToFile(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const std::filesystem::path& file)
{
    Rendered rendered = render(document, options, setup);
    writeFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(rendered.bytes.data()), rendered.bytes.size()));
    return std::move(rendered.plan);
}

} // namespace vellory::PDFRenderer

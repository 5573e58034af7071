#pragma once

#include "export/pdf/PDFRenderer.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// A book PDF's bytes as tests compare them, rendered on every thread or on one core only.
namespace vellory::pdftesting {

// The file's bytes with the two things that differ from one run to the next by design, the creation
// date and the file identifier, blanked.
inline std::string comparable(const std::vector<std::uint8_t>& pdf)
{
    std::string text(pdf.begin(), pdf.end());
    for (const auto& [key, close] : {std::pair {"/CreationDate (", ')'}, std::pair {"/ID [", ']'}}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const auto start = at + std::string_view(key).size();
            const auto end = text.find(close, start);
            if (end != std::string::npos)
                std::fill(text.begin() + static_cast<std::ptrdiff_t>(start),
                    text.begin() + static_cast<std::ptrdiff_t>(end), '-');
        }
    }
    return text;
}

inline std::string renderedComparable(
    const ExportDocument& document, const ExportOptions& options, const PageSetup& setup)
{
    return comparable(PDFRenderer::render(document, options, setup).bytes);
}

// The book rendered by a thread that may run on one core only, so that its text is set on one
// thread and its pages drawn on one other.
inline std::string renderedOnOneCore(
    const ExportDocument& document, const ExportOptions& options, const PageSetup& setup)
{
    std::string bytes;
    std::thread([&] {
        cpu_set_t all;
        CPU_ZERO(&all);
        sched_getaffinity(0, sizeof all, &all);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
        bytes = renderedComparable(document, options, setup);
    }).join();
    return bytes;
}

} // namespace vellory::pdftesting

#pragma once

#include "export/pdf/Geometry.h"
#include "export/pdf/PDFRenderer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

// Called with each page as soon as it is laid out, complete: pages never change afterwards.
using PageSink = std::function<void(const LaidPage&)>;

// What one layout run has made so far; pages are only ever appended.
struct LayoutState {
    Geometry geometry;
    PageSink sink;
    ExportProgress progress; // asked before each page whether to stop
    std::map<std::string, std::string> names; // of sections, for explanations
    std::vector<LaidPage> pages;
    std::vector<PagePlan::Blank> blanks;
    std::vector<PagePlan::Overflow> overflow;
    std::int64_t textPages = 0;

    // Appends the page and hands it to the sink.
    void add(LaidPage page);
    std::int64_t nextNumber() const { return static_cast<std::int64_t>(pages.size()) + 1; }
    // Counts a page with text or a picture and gives the number it prints: the physical page with
    // facing pages, else its place among such pages.
    std::int64_t countPage();
    // The name of a section in an explanation, or the fallback phrase.
    std::string nameOf(const std::optional<std::string>& sectionID, std::string_view fallback) const;
};

// Lays the book out as layout() does, handing each page to the sink as soon as it is made.
Layout layOut(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    PageSink sink, const ExportProgress& progress = {});

// Adds one blank page, with the sentence that explains it.
void insertBlank(PagePlan::Blank::Reason reason, std::optional<std::string> sectionID, LayoutState& state);

} // namespace vellory::PDFRenderer

/*
 * Renders two projects to PDFs under fixed names in /tmp for looking at by eye, one from the
 * sample.json fixture with notes and synopses, one from SampleData as a paperback. The tests hold
 * no expectations; the second also prints the plan's summary, blanks and overflow.
 */
#include "export/pdf/PDFRenderer.h"
#include "model/ProjectFile.h"
#include "store/SampleData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
using namespace vellory;
TEST(TmpDebug, render)
{
    std::ifstream file(std::string(VELLORY_FIXTURES) + "/sample.json", std::ios::binary);
    std::stringstream ss;
    ss << file.rdbuf();
    Project p = ProjectFile::read(ss.str());
    ExportOptions o;
    o.format = ExportFormat::pdf;
    o.runningHeader = true;
    o.includeNotes = true;
    o.includeSynopses = true;
    auto doc = ExportDocument::build(p, o);
    PDFRenderer::renderToFile(doc, o, p.page ? *p.page : PageSetup {}, "/tmp/pdf-sample.pdf");
}
TEST(TmpDebug, renderSample)
{
    Project p = SampleData::project();
    ExportOptions o;
    o.format = ExportFormat::pdf;
    o.apply(ExportPreset::paperback);
    // Set after apply(), so the running header is on whatever the preset chose.
    o.runningHeader = true;
    auto doc = ExportDocument::build(p, o);
    // The project's own setup wins; bleed and recto openings are then forced on either.
    PageSetup setup = p.page ? *p.page : PageSetup {.trim = TrimSize::a5, .facingPages = true};
    setup.bleedMM = 3;
    setup.chaptersOpenRecto = true;
    auto plan = PDFRenderer::renderToFile(doc, o, setup, "/tmp/pdf-store-sample.pdf");
    std::cout << plan.summary() << "\n";
    for (auto& b : plan.blanks)
        std::cout << b.explanation << "\n";
    for (auto& b : plan.overflow)
        std::cout << b.explanation << "\n";
}

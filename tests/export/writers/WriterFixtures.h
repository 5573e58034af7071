#pragma once

#include "export/ExportDocument.h"
#include "model/records/Project.h"
#include "support/SampleProject.h"

#include <string>
#include <string_view>
#include <vector>

namespace vellory::testing {

// The built-in sample novel with identifiers and dates fixed, so its exports can be compared with
// files kept in the repository.
Project nightFerry();
// The one picture file of the sample project (lighthouseProject, support/SampleProject.h), a
// one-pixel PNG.
PictureLoader lighthousePictures();

// Options that put everything in: title page, synopses, illustrations and notes.
ExportOptions everythingOptions(ExportFormat format);

// A document of the given items in one part, for the tests of single items.
ExportDocument documentOf(std::vector<ExportDocument::Item> items, bool titlePage = false);

// Compares the text with tests/fixtures/writers/<name>. With VELLORY_UPDATE_GOLDENS=1 in the
// environment it writes the file instead, to be reviewed in the diff.
void expectGolden(std::string_view name, const std::string& actual);

} // namespace vellory::testing

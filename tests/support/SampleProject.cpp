/*
 * Reads the sample file anew on each call, so a test may change its project freely.
 */
#include "support/SampleProject.h"

#include "model/file/ProjectFile.h"
#include "support/FileContents.h"
#include "support/TestPaths.h"

#include <filesystem>

namespace vellory::testing {

Project lighthouseProject()
{
    return ProjectFile::read(readFile(std::filesystem::path(fixturesFolder()) / "sample.json"));
}

} // namespace vellory::testing

/*
 * Runs unzip and xmllint on archives a writer has made, and turns a non-zero exit status into a
 * test failure that shows the tool's output.
 */
#include "export/writers/ContainerChecks.h"

#include "support/ToolRun.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

namespace vellory::testing {

std::filesystem::path writeAndExtract(
    const std::filesystem::path& folder, const std::string& fileName, const std::string& archive)
{
    writeFile(folder / fileName, archive);
    const ToolResult test = runTool({"unzip", "-t", fileName}, folder);
    EXPECT_EQ(test.status, 0) << test.output;
    const std::filesystem::path extracted = folder / (fileName + ".d");
    // With -o a second call under the same name overwrites without stopping at a prompt, but files
    // that only the earlier archive held stay in the folder.
    const ToolResult extract = runTool({"unzip", "-q", "-o", fileName, "-d", extracted.string()}, folder);
    EXPECT_EQ(extract.status, 0) << extract.output;
    return extracted;
}

void expectXMLPartsWellFormed(const std::filesystem::path& extracted)
{
    int parts = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(extracted)) {
        const std::string extension = file.path().extension().string();
        if (extension != ".xml" && extension != ".xhtml" && extension != ".opf" && extension != ".rels")
            continue;
        ++parts;
        const ToolResult lint = runTool({"xmllint", "--noout", file.path().string()}, extracted);
        EXPECT_EQ(lint.status, 0) << file.path() << "\n" << lint.output;
    }
    // Without this, an archive holding no XML part would pass, the loop having checked nothing.
    EXPECT_GT(parts, 0);
}

} // namespace vellory::testing

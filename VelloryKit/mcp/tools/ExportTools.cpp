/*
 * Offers export_project and carries it out. A call is parsed into options and a project copy, the
 * exports folder is made ready, the exporter writes the file, and the reply is built from what the
 * exporter says it wrote. Failures to write come back as tool errors carrying the system's reason.
 */
#include "mcp/tools/ExportTools.h"

#include "export/Exporter.h"
#include "mcp/tools/ExportOptionArguments.h"
#include "mcp/tools/PageRenderings.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "platform/files/FileError.h"
#include "store/LibraryStore.h"

#include <chrono>

namespace vellory {

ExportTools::ExportTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

// The tool has 28 parameters: format, declared here, then the 27 shared ones in their own order.
std::vector<Tool> ExportTools::tools() const
{
    std::vector<Param> params {
        Param::optional("format", ParamType::enumeration(ParameterValues::exportFormatValues()),
            "File format. Default markdown."),
    };
    // The temporary vector lives until the loop ends, so its entries can be moved out instead of
    // copied.
    for (Param& param : ExportOptionArguments::exportOptionParams())
        params.push_back(std::move(param));
    return {
        Tool {
            .name = "export_project",
            .summary = "Export the project to a file and return its path.",
            .description
            = "Export the manuscript, or one section and everything under it, to a file in the library's "
              "Exports "
              "folder and return its path. Pending suggestions are never applied: blocks are exported as "
              "they "
              "stand, and the result says how many suggestions were left out. Pictures on illustration "
              "blocks are "
              "included: inside the file for html, docx, epub and pdf, and for markdown in a folder beside "
              "the "
              "file (`picture_folder`) that the Markdown links to. Plain text keeps the briefs. The text "
              "options "
              "(`preset`, `font`, `font_size`, `line_spacing`, `paragraph_style`, `justify`) apply to pdf, "
              "docx, "
              "html and epub; markdown and plain text ignore them. pdf and docx are laid out on the "
              "project's page "
              "(get_project, set_page_setup); page_size and margin_mm change it for this export only. "
              "get_page_plan says what a pdf would put on each page without writing it. A pdf lists in "
              "`overflow` any section whose text was too long for the page its layout gives it, and was cut. "
              "A "
              "later export with the same project, section and format replaces the file.",
            .group = Tool::Group::output,
            .params = std::move(params),
            .handler = handler(*this, &ExportTools::exportProject),
        },
    };
}

ToolResult ExportTools::exportProject(const ToolArguments& arguments, const ToolContext&) const
{
    // The format is settled first because parse needs it to refuse print_as sheets for anything
    // but pdf.
    const ExportFormat format = arguments.choice<ExportFormat>("format").value_or(ExportFormat::markdown);
    const ExportOptionArguments::ExportRequest request
        = ExportOptionArguments::parse(*this, arguments, format);
    const std::filesystem::path folder = madeExportsDirectory();
    // The name is cleaned of separators and dots, so the file can only land in the exports folder.
    const std::filesystem::path file = folder / Exporter::defaultFileName(request.project, request.options);
    // Joining an absolute name would replace the folder, and a name with a slash would add a
    // level: "a/b" gives a parent of folder/a. Both differ from folder and are refused before
    // anything is written.
    if (file.parent_path() != folder)
        throw ToolError::failed(
            "The export's file name " + file.filename().string() + " is not one Vellory can use.");
    // There may be no loader for the project, in which case the exporter is handed an empty
    // PictureLoader below.
    const auto loader = store().makeImageLoader(request.project.id);

    // Declared outside the try block because the reply is built from it afterwards. Only a
    // FileError is translated; other exceptions pass through unchanged.
    Exporter::Written written;
    try {
        written = Exporter::write(request.project, request.options, file, loader ? *loader : PictureLoader {},
            std::chrono::system_clock::now());
    } catch (const FileError& error) {
        // The system's reason (a full disk, a folder made read-only) is worth telling the model.
        throw ToolError::failed(error.message());
    }

    // These four keys are in every reply. Those added below appear only when they have something
    // to tell, so a missing key means none.
    JSONValue::Object result {
        {"project_id", request.project.id},
        {"path", written.url.string()},
        {"bytes", written.bytes},
        {"format", rawValue(format)},
    };
    if (written.pictures > 0)
        result.emplace("pictures", written.pictures);
    if (written.pictureFolder)
        result.emplace("picture_folder", written.pictureFolder->string());
    if (request.options.sectionID)
        result.emplace("section_id", *request.options.sectionID);
    // Counted over the same scope as the export: the one section if there is one, otherwise the
    // project. Three pending suggestions give 3; with none the key is left out.
    if (const auto pending = Exporter::pendingSuggestionCount(request.project, request.options.sectionID);
        pending > 0)
        result.emplace("pending_suggestions_not_applied", pending);
    if (!written.overflow.empty())
        result.emplace("overflow", PageRenderings::overflowJSON(written.overflow));
    if (written.sheets)
        result.emplace("sheets", PageRenderings::sheetPlanJSON(*written.sheets));
    return ToolResult::json(std::move(result));
}

} // namespace vellory

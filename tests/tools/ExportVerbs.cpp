/*
 * Prints what an export of a project file would work from, as JSON: the options in effect, or the
 * whole export document. Both verbs read the project and load its options through
 * effectiveOptions; the document verb can then narrow them to one section, builds the document
 * with a picture loader for the library around the file, and turns it to JSON item by item. The
 * public functions at the end only hand the run functions to reportingBadInput.
 */
#include "VerbArguments.h"
#include "export/ExportDocument.h"
#include "export/ExportError.h"
#include "export/ExportOptions.h"
#include "model/records/IDGen.h"
#include "model/file/RecordJSON.h"
#include "platform/UserDefaults.h"
#include "tools/Devtool.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace vellory::devtool {
namespace {

// At least one character has to follow the prefix: "prj_" alone has size 4 and is refused. The
// size is tested first, which also keeps begin() + 4 inside the text.
bool isProjectID(std::string_view id)
{
    return id.size() > 4 && id.substr(0, 4) == "prj_" && std::all_of(id.begin() + 4, id.end(), [](char c) {
        return IDGen::alphabet.find(c) != std::string_view::npos;
    });
}

// A project file in a library's Projects folder has its pictures in Assets/<project id> beside it.
PictureLoader libraryPictures(const std::string& projectPath, const Project& project)
{
    // The ID comes from the file and is about to become a folder name, so one of another form is
    // not used in a path; the export gets a default loader instead.
    if (!isProjectID(project.id))
        return {};
    // Two steps up from the file lead to the library: /lib/Projects/a.json gives /lib/Projects,
    // then /lib, and the pictures are in /lib/Assets/<project id>. The path is made absolute first
    // because a bare a.json has no parent folders to climb.
    const std::filesystem::path library = std::filesystem::absolute(projectPath).parent_path().parent_path();
    return assetFolderPictureLoader(library / "Assets" / project.id);
}

// The visitor that documentJSON applies to each item of a part. The "item" field tells a reader of
// the output which other fields to expect. An item type that no overload takes stops std::visit
// from compiling, so a new one needs its overload here.
struct ItemJSON {
    JSONValue operator()(const ExportDocument::SectionStart& start) const
    {
        return JSONValue::Object {{"item", "sectionStart"}, {"id", start.id}, {"level", start.level},
            {"title", start.title}, {"kind", rawValue(start.kind)}, {"newPage", start.newPage}};
    }
    JSONValue operator()(const ExportDocument::Synopsis& item) const { return text("synopsis", item.text); }
    JSONValue operator()(const ExportDocument::Subheading& item) const
    {
        return JSONValue::Object {{"item", "subheading"}, {"level", item.level}, {"text", item.text}};
    }
    JSONValue operator()(const ExportDocument::Paragraph& item) const { return text("paragraph", item.text); }
    JSONValue operator()(const ExportDocument::Standfirst& item) const
    {
        return text("standfirst", item.text);
    }
    JSONValue operator()(const ExportDocument::Quote& item) const { return text("quote", item.text); }
    JSONValue operator()(const ExportDocument::PullQuote& item) const { return text("pullQuote", item.text); }
    JSONValue operator()(const ExportDocument::Illustration& item) const
    {
        // An illustration without a picture keeps its place and caption in the output, with null
        // for the picture.
        return JSONValue::Object {{"item", "illustration"}, {"caption", item.caption},
            {"picture", item.picture ? JSONValue(item.picture->name) : JSONValue(nullptr)}};
    }
    JSONValue operator()(const ExportDocument::Note& item) const { return text("note", item.text); }
    JSONValue operator()(const ExportDocument::SectionEnd&) const
    {
        return JSONValue::Object {{"item", "sectionEnd"}};
    }
    JSONValue operator()(const ExportDocument::SceneBreak&) const
    {
        return JSONValue::Object {{"item", "sceneBreak"}};
    }

    static JSONValue text(const char* item, const std::string& text)
    {
        return JSONValue::Object {{"item", item}, {"text", text}};
    }
};

// Parts and items are arrays and keep the document's order; section titles and layouts become
// objects keyed by ID. The run function prints this text as a whole.
JSONValue documentJSON(const ExportDocument& document)
{
    JSONValue::Array parts;
    for (const ExportDocument::Part& part : document.parts) {
        JSONValue::Array items;
        for (const ExportDocument::Item& item : part.items)
            items.push_back(std::visit(ItemJSON {}, item));
        parts.push_back(
            JSONValue::Object {{"id", part.id}, {"title", part.title}, {"items", std::move(items)}});
    }
    // A picture is described by its size and the count of its bytes; the bytes themselves stay out
    // of the JSON.
    JSONValue::Array pictures;
    for (const ExportDocument::Picture& picture : document.pictures)
        pictures.push_back(JSONValue::Object {{"name", picture.name}, {"mimeType", picture.mimeType},
            {"width", picture.width}, {"height", picture.height},
            {"bytes", static_cast<std::int64_t>(picture.bytes().size())}});
    JSONValue::Object titles;
    for (const auto& [id, title] : document.sectionTitles)
        titles.emplace(id, title);
    JSONValue::Object layouts;
    for (const auto& [id, layout] : document.layouts)
        layouts.emplace(id, toJSON(layout));
    return JSONValue::Object {
        {"title", document.title},
        {"author", document.author},
        {"language", document.language},
        {"identifier", document.identifier},
        {"titlePage", document.titlePage},
        {"runningHead", document.runningHead()},
        {"parts", std::move(parts)},
        {"pictures", std::move(pictures)},
        {"sectionTitles", std::move(titles)},
        {"layouts", std::move(layouts)},
    };
}

// The options come from the user defaults at the standard path as well as from the project's ID
// and kind, so the same project file can give different output under other settings.
ExportOptions effectiveOptions(const Project& project)
{
    return ExportOptions::load(project.id, project.kind, UserDefaults(UserDefaults::standardPath()));
}

int runExportOptions(std::span<char*> arguments)
{
    std::cout << effectiveOptions(readProject(arguments[0])).json().prettyText() << '\n';
    return 0;
}

int runExportDocument(std::span<char*> arguments)
{
    const std::string path = arguments[0];
    const auto named = namedArguments(arguments.subspan(1), {"--section"});
    const Project project = readProject(path);
    ExportOptions options = effectiveOptions(project);
    // Replaces the section of the loaded options for this run only: options is a local copy and is
    // not stored.
    if (const auto section = named.find("--section"); section != named.end())
        options.sectionID = section->second;
    // The JSON text is complete before anything is printed, so an ExportError leaves standard
    // output empty and gives its message and status 1. Exceptions of other types pass through to
    // reportingBadInput.
    try {
        const ExportDocument document
            = ExportDocument::build(project, options, libraryPictures(path, project));
        std::cout << documentJSON(document).prettyText() << '\n';
        return 0;
    } catch (const ExportError& error) {
        std::cerr << "vellory-devtool: " << error.message() << '\n';
        return 1;
    }
}

} // namespace

int exportOptions(std::span<char*> arguments)
{
    return reportingBadInput(runExportOptions, arguments);
}

int exportDocument(std::span<char*> arguments)
{
    return reportingBadInput(runExportDocument, arguments);
}

} // namespace vellory::devtool

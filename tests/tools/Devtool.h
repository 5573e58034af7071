#pragma once

#include "model/records/Project.h"

#include <span>
#include <string>

// What the verbs of vellory-devtool share; each verb group lives in a file of its own and has a row
// in the verb table of vellory-devtool.cpp.
namespace vellory::devtool {

// Ends the tool with the message on standard error and status 1.
struct ToolError {
    std::string message;
};

std::string readFile(const std::string& path);
// The project in a project file; a file that cannot be read is a ToolError naming it.
Project readProject(const std::string& path);

int search(std::span<char*> arguments);
int diff(std::span<char*> arguments);
int mentions(std::span<char*> arguments);
int unlinked(std::span<char*> arguments);

// progress PROJECT --today YYYY-MM-DD --days N: the project's progress report as JSON.
int progress(std::span<char*> arguments);

// sheets --pages N --trim NAME [--options SHEET_OPTIONS_JSON]: the sheet plan with its summary as
// JSON, or the planner's refusal.
int sheets(std::span<char*> arguments);

// picture inspect FILE | picture preview FILE MAX OUT | picture exportable FILE MAX OUT:
// what the library makes of a picture file, as JSON; the picture bytes go to OUT.
int picture(std::span<char*> arguments);

// export-options PROJECT: the export options in effect for the project file, as JSON.
int exportOptions(std::span<char*> arguments);

// export-document PROJECT [--section ID]: the export document of the project file, as JSON.
int exportDocument(std::span<char*> arguments);

// store LIBRARY SCRIPT.json: runs the script's store operations (and undo, redo) on the library
// folder, one per line of output as JSON, then saves.
int store(std::span<char*> arguments);

} // namespace vellory::devtool

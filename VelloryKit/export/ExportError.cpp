/*
 * Makes the export errors, with one factory for each kind that pairs it with a finished sentence.
 * The constructor is private, so new errors come from these factories.
 */
#include "export/ExportError.h"

#include <utility>

namespace vellory {

ExportError::ExportError(Kind kind, std::string message)
    : Error(std::move(message))
    , kind_(kind)
{
}

ExportError ExportError::noSuchSection(std::string sectionID)
{
    return {Kind::noSuchSection, "The section to export (" + sectionID + ") is not in this project."};
}

ExportError ExportError::failed(ExportFormat format)
{
    // The explicit string is needed to join a string_view to a literal; docx gives "The Word
    // (.docx) file could not be written."
    return {Kind::failed, "The " + std::string(title(format)) + " file could not be written."};
}

ExportError ExportError::cannotImpose(std::string sentence)
{
    return {Kind::cannotImpose, std::move(sentence)};
}

ExportError ExportError::cancelled()
{
    return {Kind::cancelled, "The export was cancelled."};
}

ExportError ExportError::noRoomForText()
{
    return {Kind::noRoomForText,
        "The margins leave no room for text on this page. Make them smaller or the page larger."};
}

} // namespace vellory

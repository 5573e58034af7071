#include "assistant/AssistantReferences.h"

#include "pictures/ImageSupport.h"
#include "pictures/PictureLoader.h"
#include "platform/Base64.h"
#include "platform/text/DecimalText.h"

// Reading the story-bible pictures that go with a picture request: each scaled down, upright and
// stripped of its metadata, small enough to send. Runs on a worker thread and touches nothing shared.
namespace vellory {

std::vector<AssistantAPI::PictureRequest::Reference> AssistantReferences::loadReferences(
    const std::vector<ReferenceFile>& files)
{
    std::vector<AssistantAPI::PictureRequest::Reference> references;
    for (const auto& file : files) {
        if (references.size() == referenceLimit)
            break;
        // Only a regular file that is one of the library's assets: never a link, pipe or device.
        const auto bytes = assetFolderPictureLoader(file.url.parent_path())(file.url.filename().string());
        if (!bytes)
            continue;
        for (const auto size : referenceSizes) {
            const auto preview = ImageSupport::makePreview(*bytes, size);
            if (!preview)
                break;
            if (preview->data.size() <= referenceByteLimit) {
                references.push_back({.entry = file.entry,
                    .caption = file.caption,
                    .mimeType = preview->mimeType,
                    .data = base64Encoded(std::string_view(
                        reinterpret_cast<const char*>(preview->data.data()), preview->data.size()))});
                break;
            }
        }
    }
    return references;
}

std::optional<std::string> AssistantReferences::referencesLabel(std::int64_t count)
{
    if (count == 0)
        return std::nullopt;
    return count == 1 ? "1 reference" : decimalText(count) + " references";
}

} // namespace vellory

#include "assistant/AssistantService.h"
#include "assistant/internal/WorkGuards.h"
#include "platform/Base64.h"
#include "platform/text/DecimalText.h"
#include "platform/tasks/TaskStop.h"
#include "platform/text/Text.h"
#include "platform/text/Joined.h"
#include "platform/UUID.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"

#include <span>

// One picture drawn by the service from an illustration's brief, in the look of the book's art
// direction, with pictures of the story-bible entries the brief names when the service takes them.
namespace vellory {

namespace {

constexpr std::string_view drawingLabel = "Drawing";

} // namespace

Task<void> AssistantService::drawPicture(std::string blockID, bool replacing)
{
    if (!api_)
        throw AssistantError::notConfigured();
    if (!catalog().pictures)
        throw AssistantError::notApplicable("The assistant does not offer pictures at the moment.");
    const auto price = catalog().pictures->credits;
    const bool takesReferences = catalog().pictures->references;
    const auto key = currentKey();
    const auto located = blockToWorkOn(blockID);
    const Block& block = located.section.blocks[located.index];
    if (block.kind != BlockKind::illustration)
        throw AssistantError::notApplicable("Only illustration blocks hold a picture.");
    const auto& direction = located.project.artDirection;
    if (direction.pictures == false) {
        throw AssistantError::notApplicable(
            "Pictures are turned off for this book. Turn them on in Art direction, on the Overview page.");
    }
    const std::string brief(text::trimWhitespaceAndNewlines(block.text));
    if (brief.empty())
        throw AssistantError::notApplicable("Write a brief first: what the picture shows, and its mood.");
    if (block.pictureFile() && !replacing)
        throw AssistantError::notApplicable("This block already has a picture.");

    std::optional<std::string> styleID;
    std::optional<std::string> styleName;
    if (const auto* style = pictureStyle(direction)) {
        styleID = style->id;
        styleName = style->name;
    }
    const auto shape = block.effectiveShape(direction);
    AssistantAPI::PictureRequest request {.brief = brief,
        .direction = {.style = styleID,
            .notes = std::string(text::trimWhitespaceAndNewlines(direction.notes)),
            .shape = std::string(rawValue(shape))},
        .requestID = randomUUID(LetterCase::upper),
        .context = makeContext(located.project, located.section, located.index, brief),
        .references = std::nullopt};
    const auto files
        = takesReferences ? referenceFiles(brief, located.project) : std::vector<ReferenceFile>();

    const RunningLabel runningLabel(*this, blockID, std::string(drawingLabel));
    try {
        co_await ensureCredits(price, key, *api_);
        if (!files.empty()) {
            // Named, not built inside the co_await: g++ 12 destroys a capturing lambda there twice.
            std::function<std::vector<AssistantAPI::PictureRequest::Reference>()> reading
                = [load = referenceLoader_, files] { return load(files); };
            // Not cancelled with the picture: a cancelled picture drops what was read.
            auto references = co_await workers_.run(std::move(reading));
            if (!references.empty())
                request.references = std::move(references);
        }
        if ((co_await currentStopToken()).stop_requested())
            throw TaskCancelled();
        const auto referenceCount = request.references ? request.references->size() : 0;
        const auto response = co_await api_->picture(std::move(request), key);
        updateCredits(response.credits.balance, key);
        co_await stopIfCancelled(std::string(pictureTitle), blockID, response.credits.charged);
        const auto bytes = base64Decoded(response.image.data);
        if (!bytes || bytes->empty())
            throw AssistantError::badResponse();
        try {
            store_.setBlockPicture(blockID,
                std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        } catch (const StoreError& error) {
            if (error.kind() == StoreError::Kind::notFound)
                throw AssistantError::notApplicable("The block was deleted before its picture arrived.");
            throw;
        }
        std::vector<std::string> noteParts;
        if (styleName)
            noteParts.push_back(*styleName);
        noteParts.emplace_back(label(shape));
        if (auto references = referencesLabel(static_cast<std::int64_t>(referenceCount)))
            noteParts.push_back(std::move(*references));
        addReceipt(makeReceipt(
            std::string(pictureTitle), blockID, response.credits.charged, joined(noteParts, ", "), false));
    } catch (...) {
        recordFailure(std::current_exception(), std::string(pictureTitle), blockID, key);
        throw;
    }
}

std::vector<Block> AssistantService::missingPictures(const Section& section)
{
    std::vector<Block> missing;
    for (const auto& block : section.blocks) {
        if (block.kind == BlockKind::illustration && !block.pictureFile()
            && !text::trimWhitespaceAndNewlines(block.text).empty())
            missing.push_back(block);
    }
    return missing;
}

std::vector<AssistantService::ReferenceFile> AssistantService::referenceFiles(
    std::string_view brief, const Project& project) const
{
    auto named = mentionedEntries(brief, project.entries);
    if (named.size() > referenceEntryLimit)
        named.resize(referenceEntryLimit);
    std::vector<ReferenceFile> files;
    for (const auto& entry : named) {
        if (files.size() == referenceLimit)
            break;
        if (auto file = referenceFile(entry, project.id))
            files.push_back(std::move(*file));
    }
    return files;
}

std::optional<AssistantService::ReferenceFile> AssistantService::referenceFile(
    const CodexEntry& entry, std::string_view projectID) const
{
    if (text::trimWhitespace(entry.name).empty() || entry.images.empty())
        return std::nullopt;
    const auto& image = entry.images.front();
    auto url = store_.resolveAssetURL(image, projectID);
    if (!url)
        return std::nullopt;
    return ReferenceFile {.entry = entry.displayName(), .caption = image.caption, .url = std::move(*url)};
}

} // namespace vellory

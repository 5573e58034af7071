/*
 * Declares three picture tools and carries out their calls. A handler first checks how the
 * arguments combine, then looks up the block, section or entry through ToolKit, and only then
 * reads picture bytes or changes the store. The two tools that write fetch the project again
 * afterwards, because the matches they hold are copies from before the change, and build the reply
 * from the fresh state. Refusals the client can act on are thrown as invalidArguments, while a
 * block that vanished or a file that cannot be read is thrown as failed.
 */
#include "mcp/tools/PictureTools.h"

#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/PictureArguments.h"
#include "mcp/tools/ToolError.h"
#include "model/tree/ProjectTree.h"
#include "pictures/ImageSupport.h"
#include "platform/files/FileError.h"
#include "platform/files/RegularFile.h"
#include "platform/text/Joined.h"
#include "platform/text/Text.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "store/ProjectStorage.h"

#include <algorithm>
#include <filesystem>
#include <span>

namespace vellory {

// The handlers reach the store and the lookups through this base copy of the kit.
PictureTools::PictureTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

namespace {

using Object = JSONValue::Object;

// The span does not own the bytes: the string behind it must stay alive until the call that
// receives the span returns. That is why callers keep the picture in a local variable.
std::span<const std::uint8_t> bytesOf(std::string_view bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The picture a client passes as path or data, when it passes one.
std::optional<std::string> pictureArgument(const ToolArguments& arguments)
{
    // Path would win if both were given, but both callers refuse that combination first. Errors
    // from loading or decoding pass straight through to the client.
    if (const std::string* path = arguments.string("path"))
        return PictureArguments::loadPictureFile(*path);
    if (const std::string* data = arguments.string("data"))
        return PictureArguments::decodePictureData(*data);
    // An empty result means no picture was passed; a picture that was passed but is unusable
    // throws instead.
    return std::nullopt;
}

} // namespace

// A trailing false marks a parameter optional; without it the parameter is required, as block_id
// is in set_block_image. The schema has no way to say "exactly one of these", so such rules stand
// in the descriptions and are enforced in the handlers. Keep the two in step when changing either.
std::vector<Tool> PictureTools::tools() const
{
    // Only set_block_image offers "project", since a block that is being created already follows
    // the project when no shape is passed.
    std::vector<std::string> shapeOrProject = ParameterValues::pictureShapeValues();
    shapeOrProject.push_back("project");
    return {
        Tool {
            .name = "insert_illustration",
            .summary = "Put an illustration block (a brief, and optionally a picture) anywhere in a section, even "
                       "mid-paragraph.",
            .description = "Add an illustration block where a picture belongs in the text, in one call: at the end of "
                           "a section (section_id), before or after a block (block_id and position), or in the "
                           "middle of a block's text (block_id and split_after). With split_after the block is "
                           "split right after that text: the text before keeps the block and its ID, the text "
                           "after becomes a new block of the same kind under the illustration.\n\n"
                           "The brief is the block's text: what this one picture shows (who, where, what is "
                           "happening, the mood), written so the picture could be drawn or generated from it. How "
                           "pictures look belongs in the project's art direction, not in the brief. Pass `path` or "
                           "`data` to place a picture straight away (as set_block_image takes them); without one "
                           "the block waits for a picture, and the author can generate one from the brief in the "
                           "app. Returns the new block's ID.",
            .group = Tool::Group::manuscript,
            .params = {
                {"brief", ParamType::string(), "What the picture shows. Required unless a picture is given.", false},
                {"section_id", ParamType::string(), "Add at the end of this section. Instead of block_id.", false},
                {"block_id", ParamType::string(), "Place the illustration next to, or inside, this block (blk_\u2026).",
                    false},
                {"position", ParamType::enumeration({"after", "before"}),
                    "With block_id: after (default) or before the block.", false},
                {"split_after", ParamType::string(),
                    "With block_id: text quoted exactly from the block, appearing in it once. The block is split "
                    "right after it and the illustration goes between the halves. Instead of position.",
                    false},
                {"path", ParamType::string(),
                    "Absolute path of an image file on this computer to put on the block. A leading ~ is "
                    "expanded.",
                    false},
                {"data", ParamType::string(), "Or the image as base64, for images up to 2 MB. A data: URL is accepted too.",
                    false},
                {"shape", ParamType::enumeration(ParameterValues::pictureShapeValues()),
                    "This picture's own shape, when it should differ from the project's picture_shape.", false},
            },
            .handler = handler(*this, &PictureTools::insertIllustration),
        },
        Tool {
            .name = "set_block_image",
            .summary = "Put a picture on an illustration block, or take it off.",
            .description = "Put a picture on an illustration block. The block's text stays as its brief or caption. "
                           "Pass `path` for an image file on this computer (the usual way: after generating or "
                           "saving a picture, give its absolute path), or `data` for a small image as base64. The "
                           "file is copied into the project, so the original can be moved or deleted afterwards. "
                           "PNG, JPEG, GIF, HEIC, WebP and TIFF are accepted.\n\n"
                           "To add a new illustration, call insert_illustration, which can also place its picture "
                           "in the same call. Use this one for a block that is already there. If the block already "
                           "has a picture, pass replace: true, and only when the author asked for the picture to "
                           "be replaced. remove: true takes the picture off.\n\n"
                           "`shape` sets the shape this one picture is drawn in when it should differ from the "
                           "project's picture_shape (a portrait page in a landscape book); `project` follows the "
                           "project again. It can be passed alone.",
            .group = Tool::Group::manuscript,
            .params = {
                {"block_id", ParamType::string(), "An illustration block's ID (blk_\u2026)."},
                {"path", ParamType::string(),
                    "Absolute path of an image file on this computer. A leading ~ is expanded.", false},
                {"data", ParamType::string(), "The image as base64, for images up to 2 MB. A data: URL is accepted too.",
                    false},
                {"replace", ParamType::boolean(), "Replace the picture the block already has. Default false.", false},
                {"remove", ParamType::boolean(), "Take the picture off the block. Do not pass path or data with it.",
                    false},
                {"shape", ParamType::enumeration(shapeOrProject),
                    "This picture's own shape, or project to follow the project's.", false},
            },
            .handler = handler(*this, &PictureTools::setBlockImage),
        },
        Tool {
            .name = "get_image",
            .summary = "Look at a picture: an illustration block's, or one on a story-bible entry.",
            .description = "Returns a picture so you can see it: the one on an illustration block (pass block_id), or "
                           "one on a story-bible entry such as a character reference or a map (pass entry_id, and "
                           "image_id when the entry has several; get_entry lists them). The picture comes scaled "
                           "down to at most 1568 pixels on its longest side, along with its original size and file "
                           "path. get_section says which illustration blocks have a picture.",
            .group = Tool::Group::manuscript,
            .readOnly = true,
            .params = {
                {"block_id", ParamType::string(), "An illustration block's ID (blk_\u2026).", false},
                {"entry_id", ParamType::string(), "A story-bible entry's ID (ent_\u2026).", false},
                {"image_id", ParamType::string(), "Which of the entry's images (img_\u2026). Defaults to the first.",
                    false},
            },
            .handler = handler(*this, &PictureTools::getImage),
        },
    };
}

// Settles the placement and all argument rules before the store is touched, inserts the block,
// then compares the section before and after to tell the client what became of the split.
ToolResult PictureTools::insertIllustration(const ToolArguments& arguments, const ToolContext&) const
{
    // Equal answers mean both or neither was passed, so one comparison refuses both cases.
    if (arguments.has("section_id") == arguments.has("block_id"))
        throw ToolError::invalidArguments(
            "Pass exactly one of section_id (to add at the end) or block_id (to place it by a block).");
    if (arguments.has("path") && arguments.has("data"))
        throw ToolError::invalidArguments("Pass path or data for the picture, not both.");
    // Copied into a string of its own because the trimmed text is a view of a temporary that ends
    // with this statement. A brief of only spaces and newlines becomes empty and counts as missing
    // in the next check.
    const std::string* briefArgument = arguments.string("brief");
    const std::string brief(text::trimWhitespaceAndNewlines(briefArgument ? *briefArgument : std::string()));
    if (brief.empty() && !arguments.has("path") && !arguments.has("data"))
        throw ToolError::invalidArguments(
            "Pass a brief: what the picture shows. It may be left out only when a picture is given.");

    Project project;
    BlockPlacement placement;
    // Set only for split_after. It later supplies the section's earlier blocks and the ID of the
    // block that was split.
    std::optional<BlockMatch> split;
    if (const std::string* sectionID = arguments.string("section_id")) {
        if (arguments.has("position") || arguments.has("split_after"))
            throw ToolError::invalidArguments("position and split_after go with block_id, not section_id.");
        SectionMatch match = section(*sectionID);
        project = std::move(match.project);
        placement = BlockPlacement::end(*sectionID);
    } else {
        BlockMatch match = block(arguments.requiredString("block_id"));
        if (const std::string* quoted = arguments.string("split_after")) {
            if (arguments.has("position"))
                throw ToolError::invalidArguments("Pass position or split_after, not both.");
            // The offset is where the quoted text ends, in UTF-16 units: quoting "The cat" in "The
            // cat sat." gives 7, so " sat." is what follows the illustration.
            placement
                = BlockPlacement::inside(match.block.id, PictureArguments::splitOffset(*quoted, match.block));
            // A copy rather than a move, because match.project is still taken from match below.
            split = match;
        } else {
            const std::string* position = arguments.string("position");
            // Without a position the illustration goes after the block.
            placement = position && *position == "before" ? BlockPlacement::before(match.block.id)
                                                          : BlockPlacement::after(match.block.id);
        }
        project = std::move(match.project);
    }
    // Comes before the picture is loaded, so a project that does not allow pictures is refused
    // without reading the file or decoding the data.
    ArgumentRules::ensurePicturesAllowed(project);
    const std::optional<std::string> picture = pictureArgument(arguments);
    // The IDs the section held before the insertion. A split gives the second half of the text a
    // new ID, and this list is what makes that ID recognisable afterwards.
    std::vector<std::string> before;
    if (split) {
        for (const Block& existing : split->section.blocks)
            before.push_back(existing.id);
    }
    const std::string* shapeArgument = arguments.string("shape");
    // Stays empty when no shape is passed, and the store then receives no shape for this picture.
    const std::optional<PictureShape> shape
        = shapeArgument ? fromRawValue<PictureShape>(*shapeArgument) : std::nullopt;

    // The span passed here views the local picture, which lives to the end of the function. With
    // no picture the store gets an empty optional, and the block is made from the brief alone.
    const Block made = store().blocks().insertIllustration(
        brief, picture ? std::optional(bytesOf(*picture)) : std::nullopt, shape, placement);

    // The local project predates the insertion, so the new block can only be found in a fresh
    // copy. The insertion has already happened by now, and the error below does not undo it.
    const std::optional<Project> now = findProject(project.id);
    const std::optional<BlockLocation> location
        = now ? locateBlockInTree(now->sections, made.id) : std::nullopt;
    if (!location)
        throw ToolError::failed("The illustration disappeared as it was added.");
    Object result {{"block_id", made.id}, {"section_id", location->section.id}};
    if (split && !before.empty()) {
        // Looks for the block that is neither the illustration nor one known from before. With
        // blocks A and B and a split in A, the section becomes A, illustration, C, B, and C is
        // found as the second half.
        const auto& blocks = location->section.blocks;
        const auto after = std::find_if(blocks.begin(), blocks.end(), [&](const Block& candidate) {
            return candidate.id != made.id
                && std::find(before.begin(), before.end(), candidate.id) == before.end();
        });
        if (after != blocks.end()) {
            // The first half keeps the original block's ID, so only the second half brings a new
            // one.
            result.emplace("text_before_block_id", split->block.id);
            result.emplace("text_after_block_id", after->id);
        } else {
            // No new text block means the text was not divided, because the split point lay at one
            // of its ends. The order then tells which: in A, illustration, B with A quoted, A has
            // index 0 and the illustration 1, so the end of the text was meant.
            const auto splitAt = std::find_if(blocks.begin(), blocks.end(),
                [&](const Block& candidate) { return candidate.id == split->block.id; });
            const bool splitBlockFirst = splitAt - blocks.begin() < location->index;
            result.emplace("note",
                splitBlockFirst
                    ? "split_after was the end of the block's text, so the illustration went after the block."
                    : "split_after was the start of the block's text, so the illustration went before the "
                      "block.");
        }
    }
    // The index belongs to the freshly located section and must not be used on split->section,
    // whose blocks predate the insertion. The image key is left out when there is no picture to
    // describe.
    if (auto image
        = pictureInfo(location->section.blocks[static_cast<std::size_t>(location->index)], project.id))
        result.emplace("image", std::move(*image));
    return ToolResult::json(std::move(result));
}

// Runs up to two steps in a fixed order: the shape first, then either removing or setting the
// picture. A call with only a shape ends after the first step.
ToolResult PictureTools::setBlockImage(const ToolArguments& arguments, const ToolContext&) const
{
    const BlockMatch match = block(arguments.requiredString("block_id"));
    const std::string& blockID = match.block.id;
    // Checked ahead of every change, so neither a shape nor a picture reaches a block of another
    // kind.
    if (match.block.kind != BlockKind::illustration)
        throw ToolError::invalidArguments("Block " + blockID + " is a "
            + std::string(rawValue(match.block.kind))
            + ", and only illustration blocks hold a picture. Add one with insert_illustration (a brief, and "
              "this picture's path or data).");
    const bool givesPicture = arguments.has("path") || arguments.has("data");
    // remove: false counts as not passed, whereas path and data count by their presence.
    const bool remove = arguments.isTrue("remove");

    // A shape change is a step of its own and stays when a later check refuses.
    if (arguments.has("shape")) {
        const std::string word = arguments.requiredString("shape");
        // "project" is accepted although it yields no shape; the empty optional passed to setShape
        // is what clears the block's own shape. Any other unknown word is refused with the full
        // list.
        const std::optional<PictureShape> shape = fromRawValue<PictureShape>(word);
        if (!shape && word != "project") {
            std::vector<std::string> words = ParameterValues::pictureShapeValues();
            words.push_back("project");
            throw ToolError::invalidArguments("shape is one of " + joined(words, ", ") + ".");
        }
        store().pictures().setShape(blockID, shape);
        if (!givesPicture && !remove) {
            // After "project" the reply names the shape now in effect, the project's own, instead
            // of echoing the word.
            return ToolResult::json(Object {
                {"block_id", blockID},
                {"shape", shape ? word : std::string(rawValue(match.project.artDirection.shape))},
            });
        }
    }

    if (remove) {
        if (givesPicture)
            throw ToolError::invalidArguments(
                "Pass remove alone, or path or data to set a picture, not both.");
        // Tells the client that nothing was there, rather than reporting a removal that did not
        // take place.
        if (!match.block.pictureFile())
            throw ToolError::invalidArguments("Block " + blockID + " has no picture to remove.");
        store().pictures().remove(blockID);
        return ToolResult::json(Object {{"block_id", blockID}, {"removed", true}});
    }

    // Applies only to setting a picture. Removing one, or changing the shape alone, has returned
    // by now and so also works where pictures are not allowed.
    ArgumentRules::ensurePicturesAllowed(match.project);
    // Refuses both and neither. Neither gets this far only when the call had no shape and no
    // remove, so there was nothing to do.
    if (arguments.has("path") == arguments.has("data"))
        throw ToolError::invalidArguments(
            "Pass exactly one of path (an image file on this computer) or data (base64).");
    // Comes before the file is read or data decoded, so a refused replacement costs no loading and
    // leaves the present picture in place.
    if (match.block.pictureFile() && !arguments.isTrue("replace"))
        throw ToolError::invalidArguments("Block " + blockID
            + " already has a picture. Pass replace: true only if the author asked to replace it; call "
              "get_image "
              "to see it.");
    // Exactly one of path and data is present after the check above, which is what permits
    // dereferencing the result.
    const std::string picture = *pictureArgument(arguments);
    store().pictures().set(blockID, bytesOf(picture));

    // match.block still describes the block without the new picture, so the reply needs the stored
    // one.
    const std::optional<Project> now = findProject(match.project.id);
    const std::optional<Block> stored = now ? findBlock(*now, blockID) : std::nullopt;
    if (!stored)
        throw ToolError::failed("The block disappeared while its picture was set.");
    // The image key is kept in the reply even when there is no information to put in it.
    std::optional<JSONValue> image = pictureInfo(*stored, match.project.id);
    return ToolResult::json(
        Object {{"block_id", blockID}, {"image", image ? std::move(*image) : JSONValue()}});
}

// Each branch finds a file and fills the details that belong to its kind of picture. Reading,
// scaling and the size fields are then shared, so a new source of pictures only has to provide
// info and file.
ToolResult PictureTools::getImage(const ToolArguments& arguments, const ToolContext&) const
{
    if (arguments.has("block_id") == arguments.has("entry_id"))
        throw ToolError::invalidArguments("Pass exactly one of block_id or entry_id.");
    Object info;
    std::optional<std::filesystem::path> file;
    if (const std::string* blockID = arguments.string("block_id")) {
        const BlockMatch match = block(*blockID);
        // An illustration without a picture and a block that cannot hold one get different
        // messages, since only the first can be helped by set_block_image.
        if (!match.block.pictureFile()) {
            if (match.block.kind == BlockKind::illustration)
                throw ToolError::invalidArguments(
                    "Block " + *blockID + " has no picture yet, only a brief. set_block_image adds one.");
            throw ToolError::invalidArguments("Block " + *blockID + " is a "
                + std::string(rawValue(match.block.kind)) + "; only illustration blocks hold a picture.");
        }
        file = store().resolvePictureURL(match.block, match.project.id);
        info = {{"block_id", *blockID}, {"section_id", match.section.id}, {"brief", match.block.text.str()}};
    } else {
        const std::string entryID = arguments.requiredString("entry_id");
        const EntryMatch match = entry(entryID);
        const auto& images = match.entry.images;
        if (images.empty())
            throw ToolError::invalidArguments(
                "Entry " + entryID + " (" + match.entry.displayName() + ") has no images.");
        // The first image is the default; the check above ensures there is one. An image_id that
        // matches none is refused with the IDs that exist, so the client can choose again without
        // another lookup.
        auto chosen = images.begin();
        if (const std::string* imageID = arguments.string("image_id")) {
            chosen = std::find_if(
                images.begin(), images.end(), [&](const EntryImage& image) { return image.id == *imageID; });
            if (chosen == images.end()) {
                std::vector<std::string> ids;
                for (const EntryImage& image : images)
                    ids.push_back(image.id);
                throw ToolError::invalidArguments(
                    "Entry " + entryID + " has no image " + *imageID + ". Its images: " + joined(ids, ", ") + ".");
            }
        }
        file = store().resolveAssetURL(*chosen, match.project.id);
        info = {{"entry_id", entryID}, {"image_id", chosen->id}, {"caption", chosen->caption}};
    }

    // Made once because an unresolved file, an unreadable header and a failed preview all end in
    // the same message.
    const ToolError unreadable = ToolError::failed("The picture's file is missing or cannot be read.");
    if (!file)
        throw unreadable;
    // The size from the header; the preview decodes the pixels once, and fails for a picture whose
    // pixels do not decode.
    const auto original = ImageSupport::inspectFileHeader(*file);
    // Ends the call before the whole file is read when the header gives no size.
    if (!original)
        throw unreadable;
    std::optional<ImageSupport::Preview> preview;
    // A FileError leaves the preview empty, so a failed read ends in the same check as pixels that
    // do not decode. The file's bytes are released with this block, and only the preview goes on.
    try {
        const auto bytes = readRegularFile(*file, ProjectStorage::maxImageBytes);
        preview = ImageSupport::makePreview(bytesOf(bytes), ImageSupport::previewMaxPixelSize);
    } catch (const FileError&) {
    }
    if (!preview)
        throw unreadable;
    info.emplace("path", file->string());
    // Width and height describe the file itself, not the picture sent with the reply.
    info.emplace("width", original->width);
    info.emplace("height", original->height);
    // Added only when the preview was scaled. An original 3136 by 1568 shown with a longest side
    // of 1568 reports 1568 by 784 here; one that already fits has no shown size.
    if (preview->width != original->width) {
        info.emplace("shown_width", preview->width);
        info.emplace("shown_height", preview->height);
    }
    // The preview's data and type are moved out, so preview must not be used after this.
    return ToolResult::image(std::move(info), std::move(preview->data), std::move(preview->mimeType));
}

} // namespace vellory

#pragma once

#include "model/records/ArtDirection.h"
#include "model/records/Comment.h"
#include "model/records/CowList.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/RecordFields.h"
#include "model/records/SharedText.h"
#include "model/records/Suggestion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// One paragraph-level unit of a section: its text (with inline emphasis marks; the brief of an
// illustration) and the review items attached to it.
struct Block {
    // A new block with a fresh identifier and no review items or picture.
    static Block make(BlockKind kind, std::string text = {});

    std::string id {}; // prefix "blk"
    BlockKind kind = BlockKind::paragraph;
    SharedText text {};
    CowList<Comment> comments {};
    CowList<Suggestion> suggestions {};
    // File name of the picture among the library's picture assets; used by illustrations only.
    std::optional<std::string> image {};
    // The picture's own shape; absent means the art direction's.
    std::optional<PictureShape> shape {};

    // The words of the text when the kind counts words, else 0.
    std::int64_t wordCount() const;

    std::vector<Comment> openComments() const;
    std::vector<Suggestion> pendingSuggestions() const;
    std::int64_t openCommentCount() const;
    std::int64_t pendingSuggestionCount() const;

    // Whether one of this block's suggestions was written against text that has since changed.
    bool isStale(const Suggestion& suggestion) const { return suggestion.isStale(text); }

    // The picture file of an illustration; a file name left on a block of another kind is not used.
    std::optional<std::string> pictureFile() const;
    PictureShape effectiveShape(const ArtDirection& artDirection) const;

    friend bool operator==(const Block& a, const Block& b);
};

namespace fieldtable {

template<> struct Fields<Block> {
    static constexpr auto list = std::tuple {
        field("comments", &Block::comments),
        field("id", &Block::id).required(),
        field("image", &Block::image),
        field("kind", &Block::kind),
        // A shape this program does not know is the art direction's.
        field("shape", &Block::shape).lenient(),
        field("suggestions", &Block::suggestions),
        field("text", &Block::text),
    };
};

} // namespace fieldtable

} // namespace vellory

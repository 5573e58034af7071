#pragma once

#include "model/records/RecordFields.h"
#include "model/time/Instant.h"

#include <string>

namespace vellory {

// A remark on a block by the author or a language model.
struct Comment {
    std::string id {}; // prefix "cmt"
    std::string author {};
    std::string text {};
    Instant createdAt {};
    bool resolved = false;

    friend bool operator==(const Comment& a, const Comment& b);
};

namespace fieldtable {

template<> struct Fields<Comment> {
    static constexpr auto list = std::tuple {
        field("author", &Comment::author),
        field("createdAt", &Comment::createdAt),
        field("id", &Comment::id).required(),
        field("resolved", &Comment::resolved),
        field("text", &Comment::text),
    };
};

} // namespace fieldtable

} // namespace vellory

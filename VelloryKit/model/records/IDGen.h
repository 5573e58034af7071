#pragma once

#include <string>
#include <string_view>

namespace vellory {

// Identifiers of every object of a project: the kind's prefix ("prj", "sec", "blk", "ent", "cmt",
// "sug", "atr", "bt", "img", "rel"), "_" and 8 characters drawn uniformly, from the secure random
// source, out of an alphabet without the look-alikes i, l, o, 0 and 1. Safe from any thread.
struct IDGen {
    static constexpr std::string_view alphabet = "abcdefghjkmnpqrstuvwxyz23456789";

    static std::string make(std::string_view prefix);
};

} // namespace vellory

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellory {

// Where a reader stands in a JSON document, such as "sections[2].blocks[0].kind". Each level lives
// on the reader's stack and points at its parent; the text is built only when something is wrong,
// so reading a large file pays nothing for it.
class KeyPath {
public:
    // The top of a document, optionally named (an argument's name, say).
    explicit KeyPath(std::string_view name = {})
        : key_(name)
    {
    }
    KeyPath(const KeyPath& parent, std::string_view key)
        : parent_(&parent)
        , key_(key)
    {
    }
    KeyPath(const KeyPath& parent, std::size_t index)
        : parent_(&parent)
        , index_(index)
        , isIndex_(true)
    {
    }
    KeyPath& operator=(const KeyPath&) = delete;

    std::string text() const;

    // The problem prefixed with this path: "sections[2].kind: Unknown value \"x\"."
    std::string describe(std::string_view problem) const;

private:
    const KeyPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

} // namespace vellory

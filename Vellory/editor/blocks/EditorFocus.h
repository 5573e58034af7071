#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vellory::app {

// The one text field of a section page that holds the keyboard focus: the section's title or
// synopsis, the "Start writing…" field of an empty section, a block's text or the comment composer
// under a block. Kept as an optional value: none means no field of the page has the focus.
class EditorFocus {
public:
    // In this order: the hash starts from the position.
    enum class Kind { title, synopsis, placeholder, block, comment };

    static EditorFocus title() { return EditorFocus(Kind::title, {}); }
    static EditorFocus synopsis() { return EditorFocus(Kind::synopsis, {}); }
    static EditorFocus placeholder() { return EditorFocus(Kind::placeholder, {}); }
    static EditorFocus block(std::string blockID) { return EditorFocus(Kind::block, std::move(blockID)); }
    static EditorFocus comment(std::string blockID) { return EditorFocus(Kind::comment, std::move(blockID)); }

    Kind kind() const { return kind_; }
    // The block of a block or comment focus; empty for the others.
    const std::string& blockID() const { return blockID_; }

    bool isBlock(std::string_view blockID) const { return kind_ == Kind::block && blockID_ == blockID; }
    bool isComment(std::string_view blockID) const { return kind_ == Kind::comment && blockID_ == blockID; }

    friend bool operator==(const EditorFocus&, const EditorFocus&) = default;

private:
    EditorFocus(Kind kind, std::string blockID)
        : kind_(kind)
        , blockID_(std::move(blockID))
    {
    }

    Kind kind_;
    std::string blockID_;
};

} // namespace vellory::app

template<> struct std::hash<vellory::app::EditorFocus> {
    std::size_t operator()(const vellory::app::EditorFocus& focus) const noexcept
    {
        const auto position = static_cast<std::size_t>(focus.kind());
        if (focus.kind() != vellory::app::EditorFocus::Kind::block
            && focus.kind() != vellory::app::EditorFocus::Kind::comment)
            return position;
        return position
            ^ (std::hash<std::string> {}(focus.blockID()) + 0x9e3779b97f4a7c15ULL + (position << 6));
    }
};

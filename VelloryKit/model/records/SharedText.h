#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vellory {

// The text of a block (or of a suggestion of it): UTF-8 that copies share and never change.
//
// Copying shares one immutable storage, so a copied project keeps every block's text where it
// was; assigning new text gives the block a storage of its own. The storage remembers the text's
// word count the first time it is asked, which is why a project's count only reads the blocks
// that changed since. Comparison treats canonically equivalent texts as equal, answering at once
// when both share a storage or hold the same bytes.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text);
    SharedText(std::string_view text)
        : SharedText(std::string(text))
    {
    }
    SharedText(const char* text)
        : SharedText(std::string(text))
    {
    }

    const std::string& str() const { return storage_ ? storage_->text : emptyText(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return !storage_; }
    std::size_t size() const { return str().size(); }

    // The number of words (Unicode word boundaries, word segments only), counted once per storage.
    std::int64_t wordCount() const;
    // Whether the bytes are valid UTF-8, looked at once per storage: saving a project checks only
    // the texts that changed since.
    bool isValidUTF8() const;

    bool sharesStorageWith(const SharedText& other) const { return storage_ == other.storage_; }

    friend bool operator==(const SharedText& a, const SharedText& b);
    friend bool operator==(const SharedText& a, std::string_view b);
    friend bool operator==(const SharedText& a, const std::string& b) { return a == std::string_view(b); }
    friend bool operator==(const SharedText& a, const char* b) { return a == std::string_view(b); }

private:
    struct Storage {
        explicit Storage(std::string text)
            : text(std::move(text))
        {
        }
        const std::string text;
        // -1 until counted; a count beyond this field's range is counted again each time. Kept
        // small, as every text of a project has one.
        mutable std::atomic<std::int32_t> words {-1};
        // -1 until looked at, then 1 for valid UTF-8 and 0 for not.
        mutable std::atomic<std::int8_t> validUTF8 {-1};
    };

    static const std::string& emptyText();

    std::shared_ptr<const Storage> storage_;
};

} // namespace vellory

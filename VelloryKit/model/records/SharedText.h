#pragma once

#include "platform/text/FoldedText.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vellory {

// The text of a block (or of a suggestion of it): UTF-8 that copies share and never change.
//
// Copying shares one immutable storage, so a copied project keeps every block's text where it
// was; assigning new text gives the block a storage of its own. The storage is one allocation, a
// small header and then the bytes. It remembers the text's word count the first time it is asked,
// which is why a project's count only reads the blocks that changed since, and likewise the form a
// search compares, so that searching a project again scans only what changed since. Comparison treats
// canonically equivalent texts as equal, answering at once when both share a storage or hold the
// same bytes.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string_view text);
    SharedText(const std::string& text)
        : SharedText(std::string_view(text))
    {
    }
    SharedText(const char* text)
        : SharedText(std::string_view(text))
    {
    }
    SharedText(const SharedText& other) noexcept
        : storage_(other.storage_)
    {
        if (storage_)
            storage_->references.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText&& other) noexcept
        : storage_(std::exchange(other.storage_, nullptr))
    {
    }
    SharedText& operator=(const SharedText& other) noexcept
    {
        SharedText copy(other);
        std::swap(storage_, copy.storage_);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        SharedText taken(std::move(other));
        std::swap(storage_, taken.storage_);
        return *this;
    }
    ~SharedText()
    {
        if (storage_)
            release(storage_);
    }

    // The bytes, valid while this text or a copy of it lives.
    std::string_view str() const
    {
        return storage_ ? std::string_view(storage_->bytes(), storage_->size) : "";
    }
    operator std::string_view() const { return str(); }
    bool empty() const { return !storage_; }
    std::size_t size() const { return storage_ ? storage_->size : 0; }

    // The number of words (Unicode word boundaries, word segments only), counted once per storage.
    std::int64_t wordCount() const;
    // Whether the bytes are valid UTF-8, looked at once per storage: saving a project checks only
    // the texts that changed since.
    bool isValidUTF8() const;
    // Whether every byte is ASCII, looked at once per storage: then a search looks at the bytes as
    // they are.
    bool isASCII() const;
    // The text as searches compare it, made the first time it is asked for and kept with the
    // storage. For text outside ASCII only; valid while this text or a copy of it lives.
    const FoldedText& folded() const;

    bool sharesStorageWith(const SharedText& other) const { return storage_ == other.storage_; }

    friend bool operator==(const SharedText& a, const SharedText& b);
    friend bool operator==(const SharedText& a, std::string_view b);
    friend bool operator==(const SharedText& a, const std::string& b) { return a == std::string_view(b); }
    friend bool operator==(const SharedText& a, const char* b) { return a == std::string_view(b); }

private:
    // Followed in its allocation by the text's bytes.
    struct Storage {
        std::size_t size = 0;
        mutable std::atomic<std::uint32_t> references {1};
        // -1 until counted; a count beyond this field's range is counted again each time. Kept
        // small, as every text of a project has one.
        mutable std::atomic<std::int32_t> words {-1};
        // -1 until looked at, then 1 for valid UTF-8 and 0 for not.
        mutable std::atomic<std::int8_t> validUTF8 {-1};
        // The same for ASCII.
        mutable std::atomic<std::int8_t> ascii {-1};
        // Made on the first search of text outside ASCII, freed with the storage.
        mutable std::atomic<const FoldedText*> folded {nullptr};

        const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
    };

    // The last owner frees the storage.
    static void release(const Storage* storage) noexcept;

    const Storage* storage_ = nullptr;
};

} // namespace vellory

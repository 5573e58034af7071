#include "model/records/SharedText.h"

#include "platform/text/TextEquality.h"
#include "platform/text/Text.h"

#include <cstring>
#include <limits>
#include <new>

namespace vellory {

SharedText::SharedText(std::string_view text)
{
    if (text.empty())
        return;
    auto* storage = new (::operator new(sizeof(Storage) + text.size())) Storage;
    storage->size = text.size();
    std::memcpy(reinterpret_cast<char*>(storage + 1), text.data(), text.size());
    storage_ = storage;
}

// Every other owner's reads of the storage happen before it is freed: their decrements release,
// the last one acquires.
void SharedText::release(const Storage* storage) noexcept
{
    if (storage->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        storage->~Storage();
        ::operator delete(const_cast<Storage*>(storage));
    }
}

std::int64_t SharedText::wordCount() const
{
    if (!storage_)
        return 0;
    // Two threads may both count a fresh text; they store the same number, so no lock is needed.
    const auto counted = storage_->words.load(std::memory_order_relaxed);
    if (counted >= 0)
        return counted;
    const auto words = text::countWords(str());
    if (words <= std::numeric_limits<std::int32_t>::max())
        storage_->words.store(static_cast<std::int32_t>(words), std::memory_order_relaxed);
    return words;
}

bool SharedText::isValidUTF8() const
{
    if (!storage_)
        return true;
    auto valid = storage_->validUTF8.load(std::memory_order_relaxed);
    if (valid < 0) {
        valid = text::isValidUTF8(str()) ? 1 : 0;
        storage_->validUTF8.store(valid, std::memory_order_relaxed);
    }
    return valid == 1;
}

bool operator==(const SharedText& a, const SharedText& b)
{
    return a.sharesStorageWith(b) || sameText(a.str(), b.str());
}

bool operator==(const SharedText& a, std::string_view b)
{
    return sameText(a.str(), b);
}

} // namespace vellory

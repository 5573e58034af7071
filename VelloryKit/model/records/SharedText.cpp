#include "model/records/SharedText.h"

#include "platform/text/Text.h"
#include "platform/text/TextEquality.h"

#include <cstring>
#include <limits>
#include <memory>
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
        delete storage->folded.load(std::memory_order_acquire);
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

namespace {

// A yes-or-no answer about a text's bytes, worked out the first time it is asked (-1 until then).
// Two threads may both work it out; they store the same answer, so no lock is needed.
template<class Answer> bool remembered(std::atomic<std::int8_t>& known, std::string_view text, Answer answer)
{
    auto value = known.load(std::memory_order_relaxed);
    if (value < 0) {
        value = answer(text) ? 1 : 0;
        known.store(value, std::memory_order_relaxed);
    }
    return value == 1;
}

} // namespace

bool SharedText::isValidUTF8() const
{
    return !storage_ || remembered(storage_->validUTF8, str(), text::isValidUTF8);
}

bool SharedText::isASCII() const
{
    return !storage_ || remembered(storage_->ascii, str(), text::isASCII);
}

// Two threads may both fold a fresh text: the first to store its form keeps it, the other lets
// its own go.
const FoldedText& SharedText::folded() const
{
    if (!storage_) {
        static const FoldedText empty;
        return empty;
    }
    const FoldedText* made = storage_->folded.load(std::memory_order_acquire);
    if (made)
        return *made;
    auto fresh = std::make_unique<FoldedText>(str());
    if (storage_->folded.compare_exchange_strong(made, fresh.get(), std::memory_order_acq_rel))
        return *fresh.release();
    return *made;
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

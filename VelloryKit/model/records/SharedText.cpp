#include "model/records/SharedText.h"

#include "platform/text/TextEquality.h"
#include "platform/text/Text.h"

#include <limits>

namespace vellory {

SharedText::SharedText(std::string text)
{
    if (!text.empty())
        storage_ = std::make_shared<const Storage>(std::move(text));
}

const std::string& SharedText::emptyText()
{
    static const std::string empty;
    return empty;
}

std::int64_t SharedText::wordCount() const
{
    if (!storage_)
        return 0;
    // Two threads may both count a fresh text; they store the same number, so no lock is needed.
    const auto counted = storage_->words.load(std::memory_order_relaxed);
    if (counted >= 0)
        return counted;
    const auto words = text::countWords(storage_->text);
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
        valid = text::isValidUTF8(storage_->text) ? 1 : 0;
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

#include "model/SharedText.h"

#include "model/TextEquality.h"
#include "platform/Text.h"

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
    auto words = storage_->words.load(std::memory_order_relaxed);
    if (words < 0) {
        words = text::countWords(storage_->text);
        storage_->words.store(words, std::memory_order_relaxed);
    }
    return words;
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

#include "platform/text/Graphemes.h"
#include "model/search/Mentions.h"
#include "platform/text/Text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <unordered_map>

namespace vellory::Mentions {

namespace {

// Both caches live under one lock, held only to read or replace what they hold: never while names
// are derived, a pattern is built or entries are compared.
struct Caches {
    static constexpr std::size_t patternLimit = 32;

    std::mutex lock;
    CowList<CodexEntry> slotEntries;
    std::shared_ptr<const Matcher> slotMatcher;
    std::unordered_map<std::string, std::shared_ptr<const Matcher>> patterns;
};

Caches& caches()
{
    // Never destroyed, so a thread still running at exit finds it intact.
    static Caches* const instance = new Caches;
    return *instance;
}

// The first character upper-cased by full case mapping (so "ß" becomes "SS"), the rest as written.
std::string capitalised(std::string_view text)
{
    const std::size_t first = graphemes::forward(text, 0, 1);
    std::string result;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(first)))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(result);
    result += text.substr(first);
    return result;
}

struct Forms {
    // Sorted: more characters first, then descending by the scalar values of the composed form.
    std::vector<std::string> sorted;
    // As the entries give them, first entry first.
    std::vector<std::string> inEntryOrder;
    std::map<std::string, std::vector<std::string>, std::less<>> owners;
};

Forms formsOf(const CowList<CodexEntry>& entries)
{
    // Forms that are canonically equivalent are one form, written as it was first met.
    std::vector<std::string> written, composed;
    std::vector<std::vector<std::string>> owners;
    std::unordered_map<std::string, std::size_t> indexByComposed;
    for (const auto& entry : entries) {
        for (const auto& variant : nameVariants(entry)) {
            std::string form = text::validOrRepairedUTF8(variant);
            std::string capital = capitalised(form);
            const bool distinct = !text::canonicallyEqual(form, capital);
            for (std::string* each : {&form, distinct ? &capital : nullptr}) {
                if (!each)
                    continue;
                std::string key = text::nfc(*each);
                const auto [it, added] = indexByComposed.try_emplace(key, written.size());
                if (added) {
                    written.push_back(*each);
                    composed.push_back(std::move(key));
                    owners.emplace_back();
                }
                auto& ids = owners[it->second];
                if (std::find(ids.begin(), ids.end(), entry.id) == ids.end())
                    ids.push_back(entry.id);
            }
        }
    }

    std::vector<std::int64_t> lengths(written.size());
    std::transform(written.begin(), written.end(), lengths.begin(), text::graphemeCount);
    std::vector<std::size_t> order(written.size());
    std::iota(order.begin(), order.end(), 0);
    // UTF-8 bytes compare in the order of the scalar values they encode.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lengths[a] != lengths[b] ? lengths[a] > lengths[b] : composed[a] > composed[b];
    });
    Forms forms;
    forms.inEntryOrder = written;
    for (const std::size_t index : order) {
        forms.sorted.push_back(written[index]);
        forms.owners.emplace(written[index], std::move(owners[index]));
    }
    return forms;
}

// The forms the matcher holds, in sorted order: those of the first entries whose trie fits the
// memory a matcher may take.
std::vector<std::string> heldForms(const Forms& forms)
{
    std::size_t bytes = 0;
    std::set<std::string_view> held;
    for (const auto& form : forms.inEntryOrder) {
        bytes += form.size() * matcherBytesPerFormByte;
        if (bytes > maximumMatcherBytes)
            break;
        held.insert(form);
    }
    if (held.size() == forms.sorted.size())
        return forms.sorted;
    std::vector<std::string> kept;
    for (const auto& form : forms.sorted) {
        if (held.contains(form))
            kept.push_back(form);
    }
    return kept;
}

} // namespace

std::string matcherKey(const std::vector<std::string>& sortedForms,
    const std::map<std::string, std::vector<std::string>, std::less<>>& owners)
{
    std::string key;
    for (const auto& form : sortedForms) {
        if (!key.empty())
            key += '\n';
        key += form;
        key += '=';
        const auto it = owners.find(form);
        if (it == owners.end())
            continue;
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            if (i > 0)
                key += ',';
            key += it->second[i];
        }
    }
    return key;
}

std::shared_ptr<const Matcher> buildMatcher(const CowList<CodexEntry>& entries)
{
    Forms forms = formsOf(entries);
    std::string key = matcherKey(forms.sorted, forms.owners);
    Caches& cache = caches();
    {
        std::lock_guard guard(cache.lock);
        if (const auto it = cache.patterns.find(key); it != cache.patterns.end())
            return it->second;
    }
    auto built = std::make_shared<Matcher>();
    if (auto held = heldForms(forms); !held.empty())
        built->regex = std::make_shared<const NamePattern>(held);
    built->owners = std::move(forms.owners);

    std::lock_guard guard(cache.lock);
    if (cache.patterns.size() > Caches::patternLimit)
        cache.patterns.clear();
    // A thread that built the same matcher meanwhile stored it first; both are alike, keep one.
    return cache.patterns.try_emplace(std::move(key), std::move(built)).first->second;
}

std::shared_ptr<const Matcher> matcher(const CowList<CodexEntry>& entries)
{
    Caches& cache = caches();
    CowList<CodexEntry> slotEntries;
    std::shared_ptr<const Matcher> slotMatcher;
    {
        std::lock_guard guard(cache.lock);
        slotEntries = cache.slotEntries;
        slotMatcher = cache.slotMatcher;
    }
    if (slotMatcher && slotEntries == entries)
        return slotMatcher;
    auto built = buildMatcher(entries);
    std::lock_guard guard(cache.lock);
    cache.slotEntries = entries;
    cache.slotMatcher = built;
    return built;
}

void Matcher::forEachMatch(std::string_view text,
    const std::function<void(UTF16Range, const std::vector<std::string>& owners)>& visit) const
{
    if (!regex || text.empty())
        return;
    // Ill-formed bytes read as U+FFFD; the UTF-16 offsets of the repaired text are those of the text.
    const std::string repaired = text::isValidUTF8(text) ? std::string() : text::validOrRepairedUTF8(text);
    const std::string_view searched = repaired.empty() ? text : std::string_view(repaired);
    for (const auto& match : regex->find(searched)) {
        const auto it = owners.find(searched.substr(match.start, match.end - match.start));
        if (it != owners.end() && !it->second.empty())
            visit(match.range, it->second);
    }
}

std::vector<std::string> Matcher::matches(std::string_view text) const
{
    std::vector<std::string> ids;
    forEachMatch(text, [&](UTF16Range, const std::vector<std::string>& owners) {
        ids.insert(ids.end(), owners.begin(), owners.end());
    });
    return ids;
}

} // namespace vellory::Mentions

/*
 * Equality of story-bible entries and their parts goes through their field tables, and an entry
 * answers two lookups: the name to show and an attribute's value.
 */
#include "model/records/CodexEntry.h"

#include "model/records/DisplayText.h"
#include "model/records/RecordEquality.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace vellory {

bool operator==(const EntryAttribute& a, const EntryAttribute& b)
{
    return fieldtable::sameFields(a, b);
}

bool operator==(const PlotBeat& a, const PlotBeat& b)
{
    return fieldtable::sameFields(a, b);
}

bool operator==(const EntryImage& a, const EntryImage& b)
{
    return fieldtable::sameFields(a, b);
}

bool operator==(const EntryRelation& a, const EntryRelation& b)
{
    return fieldtable::sameFields(a, b);
}

std::string CodexEntry::displayName() const
{
    // Only an empty name falls back: a plotline without one gives "Untitled plotline", while a
    // name of spaces is shown as it stands.
    return name.empty() ? untitled(label(kind)) : name;
}

std::optional<std::string> CodexEntry::attributeValue(std::string_view key) const
{
    // Converted once, ahead of the loop. Comparing Unicode case folds rather than bytes lets "ÄRA"
    // match "ära".
    const auto wanted = icu::UnicodeString::fromUTF8(key);
    // Keys may repeat, so list order decides; a match with an empty value returns an empty string,
    // not none.
    for (const auto& attribute : attributes)
        if (icu::UnicodeString::fromUTF8(attribute.key).caseCompare(wanted, U_FOLD_CASE_DEFAULT) == 0)
            return attribute.value;
    return std::nullopt;
}

bool operator==(const CodexEntry& a, const CodexEntry& b)
{
    return fieldtable::sameFields(a, b);
}

} // namespace vellory

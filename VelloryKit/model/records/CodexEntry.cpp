#include "model/records/CodexEntry.h"

#include "model/records/DisplayText.h"
#include "platform/text/TextEquality.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace vellory {

bool operator==(const EntryAttribute& a, const EntryAttribute& b)
{
    return sameText(a.id, b.id) && sameText(a.key, b.key) && sameText(a.value, b.value);
}

bool operator==(const PlotBeat& a, const PlotBeat& b)
{
    return sameText(a.id, b.id) && sameText(a.text, b.text) && sameOptionalText(a.sectionID, b.sectionID);
}

bool operator==(const EntryImage& a, const EntryImage& b)
{
    return sameText(a.id, b.id) && sameText(a.file, b.file) && sameText(a.caption, b.caption);
}

bool operator==(const EntryRelation& a, const EntryRelation& b)
{
    return sameText(a.id, b.id) && sameText(a.targetID, b.targetID) && sameText(a.label, b.label);
}

std::string CodexEntry::displayName() const
{
    return name.empty() ? untitled(label(kind)) : name;
}

std::optional<std::string> CodexEntry::attributeValue(std::string_view key) const
{
    const auto wanted = icu::UnicodeString::fromUTF8(key);
    for (const auto& attribute : attributes)
        if (icu::UnicodeString::fromUTF8(attribute.key).caseCompare(wanted, U_FOLD_CASE_DEFAULT) == 0)
            return attribute.value;
    return std::nullopt;
}

bool operator==(const CodexEntry& a, const CodexEntry& b)
{
    return sameText(a.id, b.id) && a.kind == b.kind && sameText(a.name, b.name)
        && sameTexts(a.aliases, b.aliases) && sameText(a.summary, b.summary) && a.attributes == b.attributes
        && sameText(a.body, b.body) && a.beats == b.beats && a.relations == b.relations
        && a.images == b.images;
}

} // namespace vellory

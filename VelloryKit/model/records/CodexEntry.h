#pragma once

#include "model/records/CowList.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/RecordFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// One fact of a story-bible entry; keys may repeat within an entry.
struct EntryAttribute {
    std::string id {}; // prefix "atr"
    std::string key {};
    std::string value {};

    friend bool operator==(const EntryAttribute& a, const EntryAttribute& b);
};

namespace fieldtable {

// Parts of an entry written before they had identifiers get one when read; it reaches the file at
// the next save.
template<> struct Fields<EntryAttribute> {
    static constexpr auto list = std::tuple {
        field("id", &EntryAttribute::id).newIDWith("atr"),
        field("key", &EntryAttribute::key),
        field("value", &EntryAttribute::value),
    };
};

} // namespace fieldtable

// One beat of a plotline, optionally tied to the section in which it happens.
struct PlotBeat {
    std::string id {}; // prefix "bt"
    std::string text {};
    std::optional<std::string> sectionID {};

    friend bool operator==(const PlotBeat& a, const PlotBeat& b);
};

namespace fieldtable {

template<> struct Fields<PlotBeat> {
    static constexpr auto list = std::tuple {
        field("id", &PlotBeat::id).newIDWith("bt"),
        field("sectionID", &PlotBeat::sectionID),
        field("text", &PlotBeat::text),
    };
};

} // namespace fieldtable

// A reference picture of an entry, stored among the library's picture assets.
struct EntryImage {
    std::string id {}; // prefix "img"
    std::string file {};
    std::string caption {};

    friend bool operator==(const EntryImage& a, const EntryImage& b);
};

namespace fieldtable {

template<> struct Fields<EntryImage> {
    static constexpr auto list = std::tuple {
        field("caption", &EntryImage::caption),
        field("file", &EntryImage::file),
        field("id", &EntryImage::id).newIDWith("img"),
    };
};

} // namespace fieldtable

// A labelled, directed relation from the entry that holds it to another entry.
struct EntryRelation {
    std::string id {}; // prefix "rel"
    std::string targetID {};
    std::string label {};

    friend bool operator==(const EntryRelation& a, const EntryRelation& b);
};

namespace fieldtable {

template<> struct Fields<EntryRelation> {
    static constexpr auto list = std::tuple {
        field("id", &EntryRelation::id).newIDWith("rel"),
        field("label", &EntryRelation::label),
        field("targetID", &EntryRelation::targetID).required(),
    };
};

} // namespace fieldtable

struct CodexEntry;
// Typing in an entry changes that entry alone: the project's list shares its entries one by one, so
// the edit copies the one entry and none of the others.
template<> struct SharesElementsIndividually<CodexEntry> : std::true_type {};

// One story-bible entry: a character, place, plotline, object, theme, source, contributor or note.
struct CodexEntry {
    std::string id {}; // prefix "ent"
    EntryKind kind = EntryKind::note;
    std::string name {};
    std::vector<std::string> aliases {};
    std::string summary {};
    std::vector<EntryAttribute> attributes {};
    std::string body {};
    std::vector<PlotBeat> beats {};
    std::vector<EntryRelation> relations {};
    std::vector<EntryImage> images {};

    // The name, or "Untitled character" and the like when it is empty.
    std::string displayName() const;

    // The value of the first attribute whose key matches without regard to letter case.
    std::optional<std::string> attributeValue(std::string_view key) const;

    friend bool operator==(const CodexEntry& a, const CodexEntry& b);
};

namespace fieldtable {

template<> struct Fields<CodexEntry> {
    static constexpr auto list = std::tuple {
        field("aliases", &CodexEntry::aliases),
        field("attributes", &CodexEntry::attributes),
        field("beats", &CodexEntry::beats),
        field("body", &CodexEntry::body),
        field("id", &CodexEntry::id).required(),
        field("images", &CodexEntry::images),
        field("kind", &CodexEntry::kind),
        field("name", &CodexEntry::name),
        field("relations", &CodexEntry::relations),
        field("summary", &CodexEntry::summary),
    };
};

} // namespace fieldtable

} // namespace vellory

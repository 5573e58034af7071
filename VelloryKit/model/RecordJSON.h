#pragma once

#include "platform/JSONValue.h"
#include "model/Project.h"

#include <string_view>

namespace vellory {

// The JSON form of each record of the project file, for the project file and for every other
// place that exchanges these records as JSON. Writing gives the form the file holds; reading
// follows the file's lenient rules and throws JSONRecordError naming the key path under `path`.

JSONValue toJSON(const Project& project);
JSONValue toJSON(const Section& section);
JSONValue toJSON(const Block& block);
JSONValue toJSON(const Comment& comment);
JSONValue toJSON(const Suggestion& suggestion);
JSONValue toJSON(const CodexEntry& entry);
JSONValue toJSON(const EntryAttribute& attribute);
JSONValue toJSON(const PlotBeat& beat);
JSONValue toJSON(const EntryImage& image);
JSONValue toJSON(const EntryRelation& relation);
JSONValue toJSON(const ArtDirection& artDirection);
JSONValue toJSON(const PageSetup& page);
JSONValue toJSON(const TrimSize& trim);
JSONValue toJSON(const Margins& margins);
JSONValue toJSON(const SectionLayout& layout);
JSONValue toJSON(const CalendarDay& day);
JSONValue toJSON(const DayProgress& progress);

// Reads one record, e.g. `recordFromJSON<SectionLayout>(value)`.
template<class Record> Record recordFromJSON(const JSONValue& value, std::string_view path = {});

template<> Project recordFromJSON<Project>(const JSONValue& value, std::string_view path);
template<> Section recordFromJSON<Section>(const JSONValue& value, std::string_view path);
template<> Block recordFromJSON<Block>(const JSONValue& value, std::string_view path);
template<> Comment recordFromJSON<Comment>(const JSONValue& value, std::string_view path);
template<> Suggestion recordFromJSON<Suggestion>(const JSONValue& value, std::string_view path);
template<> CodexEntry recordFromJSON<CodexEntry>(const JSONValue& value, std::string_view path);
template<> ArtDirection recordFromJSON<ArtDirection>(const JSONValue& value, std::string_view path);
template<> PageSetup recordFromJSON<PageSetup>(const JSONValue& value, std::string_view path);
template<> TrimSize recordFromJSON<TrimSize>(const JSONValue& value, std::string_view path);
template<> Margins recordFromJSON<Margins>(const JSONValue& value, std::string_view path);
template<> SectionLayout recordFromJSON<SectionLayout>(const JSONValue& value, std::string_view path);
template<> CalendarDay recordFromJSON<CalendarDay>(const JSONValue& value, std::string_view path);
template<> DayProgress recordFromJSON<DayProgress>(const JSONValue& value, std::string_view path);

} // namespace vellory

#pragma once

#include "model/records/Project.h"
#include "platform/json/JSONTextWriter.h"
#include "platform/json/JSONValue.h"

#include <string_view>

namespace vellory {

class JSONDocument;

// The JSON form of each record of the project file, for the project file and for every other
// place that exchanges these records as JSON. Writing gives the form the file holds; reading
// follows the file's lenient rules and throws JSONRecordError naming the key path under `path`.

// Writes the record into the writer, keys sorted. Throws JSONRecordError for what the file cannot
// hold (a number that is not finite or a whole number a double cannot hold, a date outside the
// years 0000 to 9999, sections nested deeper than Section::maximumDepth), naming the first such
// value in the order the record's fields are listed; then nothing is written.
void writeJSON(JSONTextWriter& writer, const Project& project);
void writeJSON(JSONTextWriter& writer, const Section& section);
void writeJSON(JSONTextWriter& writer, const Block& block);
void writeJSON(JSONTextWriter& writer, const Comment& comment);
void writeJSON(JSONTextWriter& writer, const Suggestion& suggestion);
void writeJSON(JSONTextWriter& writer, const CodexEntry& entry);
void writeJSON(JSONTextWriter& writer, const EntryAttribute& attribute);
void writeJSON(JSONTextWriter& writer, const PlotBeat& beat);
void writeJSON(JSONTextWriter& writer, const EntryImage& image);
void writeJSON(JSONTextWriter& writer, const EntryRelation& relation);
void writeJSON(JSONTextWriter& writer, const ArtDirection& artDirection);
void writeJSON(JSONTextWriter& writer, const PageSetup& page);
void writeJSON(JSONTextWriter& writer, const TrimSize& trim);
void writeJSON(JSONTextWriter& writer, const Margins& margins);
void writeJSON(JSONTextWriter& writer, const SectionLayout& layout);
void writeJSON(JSONTextWriter& writer, const CalendarDay& day);
void writeJSON(JSONTextWriter& writer, const DayProgress& progress);

// The same as a JSONValue, for callers that put records into documents of their own.
template<class Record> JSONValue toJSON(const Record& record)
{
    JSONTextWriter writer(JSONTextWriter::Layout::compact);
    writeJSON(writer, record);
    return JSONValue::parse(writer.take());
}

// A project from the root of a parsed document.
Project readProject(const JSONDocument& document);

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

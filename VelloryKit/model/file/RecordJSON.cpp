/*
 * Reads and writes the project's records as JSON through field tables, adding the cases that need
 * code of their own: trim sizes, the layouts of a page setup, dates and shared texts. Writing runs
 * in two passes, checkValue over the whole record and then writeValue, and the second relies on
 * the first having refused what has no text form. Reading is written once for any kind of node, so
 * a parsed JSONDocument and a JSONValue follow the same rules. The public functions at the end
 * only choose the record and the node type.
 */
#include "model/file/RecordJSON.h"

#include "model/file/internal/DocumentNodeAccess.h"
#include "model/file/internal/FieldTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vellory {

namespace fieldtable {

// ---- A record of the file alone ----

// The sides of a trim size of the author's own.
struct TrimSides {
    double height = 0;
    double width = 0;
};

// Height stands before width because the file keeps its keys sorted. Both are marked required,
// unlike the many keys of the file that may be missing.
template<> struct Fields<TrimSides> {
    static constexpr auto list = std::tuple {
        field("height", &TrimSides::height).required().named("trim height"),
        field("width", &TrimSides::width).required().named("trim width"),
    };
};

// ---- What the file cannot hold ----

// A suggestion is made from its block's text and shares it; read back, the two would each hold
// their own copy of the same bytes. Sharing them again holds the text once, and shows the
// suggestion current without comparing them. Only identical bytes are shared, so that the file is
// written back as it was read.
void finishReading(Block& block)
{
    // With no suggestions or no text there is nothing worth sharing.
    if (block.suggestions.empty() || block.text.empty())
        return;
    const auto& suggestions = std::as_const(block.suggestions);
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        // Fetched anew in each round, because the assignment below goes through mutable access,
        // which may give the list new storage. The storage test comes first, as it spares
        // comparing the bytes of texts that are shared already.
        const auto& original = suggestions[i].originalText;
        if (!original.sharesStorageWith(block.text) && original.str() == block.text.str())
            block.suggestions[i].originalText = block.text;
    }
}

void checkFinite(double value, std::string_view what)
{
    // JSON has no notation for infinities or NaN.
    if (!std::isfinite(value))
        throw JSONRecordError("The " + std::string(what) + " is not a finite number and cannot be written.");
}

// Every number is a double in JSON, and the reader takes a whole number only where a double holds
// every neighbouring integer too; a larger one would give a file that reads back as unreadable.
void checkWhole(std::int64_t value, std::string_view what)
{
    // The cast comes first, so the reader's own rule judges the number it would meet:
    // 9007199254740993 turns into 9007199254740992 as a double. Using the same function on both
    // sides keeps their limits equal.
    if (!recordreading::wholeNumber(static_cast<double>(value)))
        throw JSONRecordError("The " + std::string(what) + " is too large to be written.");
}

void checkInstant(Instant value)
{
    // Asks the same conversion that writes the date, so the check and the writer cannot disagree
    // on the range.
    if (!isoChars(value))
        throw JSONRecordError("A date outside the years 0000 to 9999 cannot be written.");
}

// A day can be made by arithmetic beyond the years the text form holds, or be one that does not
// exist; written, it would make the whole file unreadable.
void checkDay(const CalendarDay& day)
{
    // The year range alone is not enough: a 30 February of an ordinary year passes it and is left
    // for validated to refuse.
    if (day.year < 0 || day.year > 9999 || !CalendarDay::validated(day.year, day.month, day.day)) {
        throw JSONRecordError("The day " + day.description()
            + " cannot be written: it is not a day of the years 0000 to 9999.");
    }
}

void failSectionsTooDeepToWrite()
{
    // The number is spelled out in this message and the next one, so both must be kept in step
    // with Section::maximumDepth.
    throw JSONRecordError("Sections nested deeper than 64 levels cannot be written.");
}

void failSectionsTooDeep(const KeyPath& path)
{
    // The counterpart for reading, which can also say where in the document the nesting went too
    // deep.
    throw JSONRecordError(path.describe("Sections are nested deeper than 64 levels."));
}

void checkValue(const TrimSize& trim, std::string_view, int depth)
{
    // The named sizes are written as bare names and have no numbers to check; a custom size is
    // checked through the table of its two sides.
    if (trim.name == TrimSize::Name::custom)
        checkValue(TrimSides {trim.customHeightMM, trim.customWidthMM}, {}, depth);
}

// ---- Writing ----

void writeValue(JSONTextWriter& out, const std::string& text)
{
    out.string(text);
}

void writeValue(JSONTextWriter& out, const SharedText& text)
{
    // Text known to be valid UTF-8 takes the writer's path for valid strings; other text goes the
    // way of a plain std::string, whose validity is not known here.
    if (text.isValidUTF8())
        out.validString(text.str());
    else
        out.string(text.str());
}

void writeValue(JSONTextWriter& out, Instant value)
{
    // Dereferenced without a test, so checkInstant must have passed this value before writing
    // starts.
    const auto chars = *isoChars(value);
    out.validString(std::string_view(chars.data(), chars.size()));
}

void writeValue(JSONTextWriter& out, const CalendarDay& day)
{
    out.validString(day.description());
}

void writeValue(JSONTextWriter& out, const TrimSize& trim)
{
    // A named size becomes a string and a custom one an object with its height and width. The
    // names here must match those that readValue compares with, or a written file could not be
    // read back.
    switch (trim.name) {
    case TrimSize::Name::a4:
        out.validString("a4");
        return;
    case TrimSize::Name::a5:
        out.validString("a5");
        return;
    case TrimSize::Name::letter:
        out.validString("letter");
        return;
    case TrimSize::Name::custom:
        break;
    }
    writeValue(out, TrimSides {trim.customHeightMM, trim.customWidthMM});
}

void writeField(JSONTextWriter& out, const PageSetup& page, const DefaultLayoutsField&, const JSONKey& key)
{
    const auto stored = page.storedLayouts();
    // With nothing stored the key is left out altogether, and readField in turn leaves the page's
    // layouts alone when the key is missing.
    if (stored.empty())
        return;
    // Holds pointers into `stored`, which therefore has to live until the last layout is written.
    std::vector<std::pair<std::string_view, const SectionLayout*>> layouts;
    for (const auto& [kind, layout] : stored)
        layouts.emplace_back(rawValue(kind), &layout);
    // Pairs compare by name first, which puts the keys in alphabetical order whatever order the
    // kinds were stored in.
    std::sort(layouts.begin(), layouts.end());
    out.key(key);
    out.beginObject();
    for (const auto& [name, layout] : layouts) {
        out.key(name);
        writeValue(out, *layout);
    }
    out.endObject();
}

// ---- Reading ----

template<class Node> TrimSize readValue(Tag<TrimSize>, const Node& value, const KeyPath& path, int depth)
{
    // A string must be one of the known names exactly: "a4" is read, while "A4" throws instead of
    // falling back to a default.
    if (const auto name = JSONNodeAccess<Node>::text(value)) {
        if (*name == "a4")
            return TrimSize::a4;
        if (*name == "a5")
            return TrimSize::a5;
        if (*name == "letter")
            return TrimSize::letter;
        throw JSONRecordError(path.describe("Unknown trim size " + std::string(*name)));
    }
    // Whatever is not a string is read as the object of two sides, so a value of another type is
    // refused by that reader.
    const auto sides = readValue(Tag<TrimSides> {}, value, path, depth);
    // The width goes first here, the other way round from the field table.
    return TrimSize::custom(sides.width, sides.height);
}

template<class Node>
void readField(PageSetup& page, const DefaultLayoutsField& field, const Node* value, const KeyPath& path, int depth)
{
    using Access = JSONNodeAccess<Node>;
    // A missing value or one that is not an object keeps the layouts the page already has.
    if (!value || !Access::isObject(*value))
        return;
    // Each key once, with its last value.
    std::vector<std::pair<std::string_view, typename Access::Held>> members;
    // A repeated key keeps its first place but takes the newer value: members a, b, a with values
    // 1, 2, 3 leave a with 3, then b with 2. An earlier value that was replaced is never looked at
    // again.
    Access::forEachMemberInOrder(*value, [&](std::string_view key, const Node& layout) {
        const auto same = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
        if (same != members.end())
            same->second = Access::hold(layout);
        else
            members.emplace_back(key, Access::hold(layout));
    });
    const KeyPath layoutsPath(path, field.key);
    // Gathered apart from the page, so that the early return in the loop leaves no half-read set
    // behind.
    std::map<SectionKind, SectionLayout> layouts;
    for (const auto& [key, held] : members) {
        const Node& layout = Access::held(held);
        // One layout that is not an object gives up the whole set, even under an unknown key,
        // since this test comes before the key is looked up.
        if (!Access::isObject(layout))
            return;
        // Keys that name no known kind are skipped. The key joins the path, so an error inside a
        // layout tells which one it was.
        if (auto kind = fromRawValue<SectionKind>(key))
            layouts.emplace(*kind, readValue(Tag<SectionLayout> {}, layout, KeyPath(layoutsPath, key), depth));
    }
    // Replaces the whole map rather than merging; an object without any known kind leaves it
    // empty.
    page.layouts = std::move(layouts);
}

template<class Record> void checkAndWrite(JSONTextWriter& out, const Record& record)
{
    // The whole record is checked before the first character goes out, so a refused record adds
    // nothing to a writer that may already hold other text.
    checkValue(record, {}, 0);
    writeValue(out, record);
}

template<class Record, class Node> Record read(const Node& value, std::string_view path)
{
    // The KeyPath is a temporary that lives until readValue returns. Paths further down point at
    // it, so none of them may be kept beyond this call.
    return readValue(Tag<Record> {}, value, KeyPath(path), 0);
}

} // namespace fieldtable

// The templates above are defined in this file alone, so a record that other code is to write
// needs an overload of its own here.
void writeJSON(JSONTextWriter& writer, const Project& project)
{
    fieldtable::checkAndWrite(writer, project);
}

void writeJSON(JSONTextWriter& writer, const Section& section)
{
    fieldtable::checkAndWrite(writer, section);
}

void writeJSON(JSONTextWriter& writer, const Block& block)
{
    fieldtable::checkAndWrite(writer, block);
}

void writeJSON(JSONTextWriter& writer, const Comment& comment)
{
    fieldtable::checkAndWrite(writer, comment);
}

void writeJSON(JSONTextWriter& writer, const Suggestion& suggestion)
{
    fieldtable::checkAndWrite(writer, suggestion);
}

void writeJSON(JSONTextWriter& writer, const CodexEntry& entry)
{
    fieldtable::checkAndWrite(writer, entry);
}

void writeJSON(JSONTextWriter& writer, const EntryAttribute& attribute)
{
    fieldtable::checkAndWrite(writer, attribute);
}

void writeJSON(JSONTextWriter& writer, const PlotBeat& beat)
{
    fieldtable::checkAndWrite(writer, beat);
}

void writeJSON(JSONTextWriter& writer, const EntryImage& image)
{
    fieldtable::checkAndWrite(writer, image);
}

void writeJSON(JSONTextWriter& writer, const EntryRelation& relation)
{
    fieldtable::checkAndWrite(writer, relation);
}

void writeJSON(JSONTextWriter& writer, const ArtDirection& artDirection)
{
    fieldtable::checkAndWrite(writer, artDirection);
}

void writeJSON(JSONTextWriter& writer, const PageSetup& page)
{
    fieldtable::checkAndWrite(writer, page);
}

// Gives a bare string for a named size, so the result is not always an object.
void writeJSON(JSONTextWriter& writer, const TrimSize& trim)
{
    fieldtable::checkAndWrite(writer, trim);
}

void writeJSON(JSONTextWriter& writer, const Margins& margins)
{
    fieldtable::checkAndWrite(writer, margins);
}

void writeJSON(JSONTextWriter& writer, const SectionLayout& layout)
{
    fieldtable::checkAndWrite(writer, layout);
}

// Like a named trim size, a day is written as a bare string.
void writeJSON(JSONTextWriter& writer, const CalendarDay& day)
{
    fieldtable::checkAndWrite(writer, day);
}

void writeJSON(JSONTextWriter& writer, const DayProgress& progress)
{
    fieldtable::checkAndWrite(writer, progress);
}

// Reads the parsed document's nodes directly, without building a JSONValue first. The empty path
// makes error messages start at the top-level key.
Project readProject(const JSONDocument& document)
{
    return fieldtable::read<Project>(document.root(), {});
}

// The general template in the header has no body, so each record that can be read needs a
// specialisation here and its declaration there. EntryAttribute, PlotBeat, EntryImage and
// EntryRelation are written on their own but have no such reader.
template<> Project recordFromJSON<Project>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<Project>(value, path);
}

template<> Section recordFromJSON<Section>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<Section>(value, path);
}

template<> Block recordFromJSON<Block>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<Block>(value, path);
}

template<> Comment recordFromJSON<Comment>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<Comment>(value, path);
}

template<> Suggestion recordFromJSON<Suggestion>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<Suggestion>(value, path);
}

template<> CodexEntry recordFromJSON<CodexEntry>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<CodexEntry>(value, path);
}

template<> ArtDirection recordFromJSON<ArtDirection>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<ArtDirection>(value, path);
}

template<> PageSetup recordFromJSON<PageSetup>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<PageSetup>(value, path);
}

// The path is what messages begin with: "b5" read under the path "trim" gives "trim: Unknown trim
// size b5", and under an empty path the same without the prefix.
template<> TrimSize recordFromJSON<TrimSize>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<TrimSize>(value, path);
}

template<> Margins recordFromJSON<Margins>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<Margins>(value, path);
}

template<> SectionLayout recordFromJSON<SectionLayout>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<SectionLayout>(value, path);
}

template<> CalendarDay recordFromJSON<CalendarDay>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<CalendarDay>(value, path);
}

template<> DayProgress recordFromJSON<DayProgress>(const JSONValue& value, std::string_view path)
{
    return fieldtable::read<DayProgress>(value, path);
}

} // namespace vellory

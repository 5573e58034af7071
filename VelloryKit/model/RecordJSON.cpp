/*
 * Converts projects and their parts to JSON values and back. Writing runs through the toJSON
 * overloads, which call one another for nested records. Reading runs through the read functions,
 * which pass down a key path so that an error can name the place it came from; the recordFromJSON
 * specialisations are entries into them. Keys and enumeration values must stay the same on both
 * sides. Sections are the one recursive record, and both directions count their depth from 1
 * against the same limit.
 */
#include "model/RecordJSON.h"

#include "model/IDGen.h"
#include "model/RecordReader.h"

#include <cmath>

namespace vellory {

namespace {

using Object = JSONValue::Object;
using Array = JSONValue::Array;

// Writing

template<HasRawValues E> JSONValue raw(E value)
{
    return JSONValue(rawValue(value));
}

JSONValue number(double value, std::string_view what)
{
    // JSON has no notation for infinity or NaN, so such a value stops the write instead of
    // producing a file that cannot be read. The name passed in tells which measurement is at
    // fault.
    if (!std::isfinite(value))
        throw JSONRecordError("The " + std::string(what) + " is not a finite number and cannot be written.");
    return JSONValue(value);
}

JSONValue instant(Instant value)
{
    // The text holds whole milliseconds, so an instant read back can differ slightly from the one
    // in memory. isoText also gives nothing for an instant that is not finite, and the error below
    // covers that case too.
    if (auto text = isoText(value))
        return JSONValue(std::move(*text));
    throw JSONRecordError("A date outside the years 0000 to 9999 cannot be written.");
}

JSONValue strings(const std::vector<std::string>& values)
{
    Array items;
    items.reserve(values.size());
    for (const auto& value : values)
        items.emplace_back(value);
    return items;
}

// Takes any list with a size and iteration, including the copy-on-write list of blocks; the
// element type picks the toJSON overload.
template<class List> JSONValue records(const List& values)
{
    Array items;
    items.reserve(values.size());
    for (const auto& value : values)
        items.push_back(toJSON(value));
    return items;
}

JSONValue sectionJSON(const Section& section, int depth)
{
    // The test comes before the children are visited, which bounds the recursion and keeps the
    // writer from making a tree that readSection would refuse. With a limit of 64, a section at
    // level 64 is written and a child of it throws. The number in the message is fixed text and
    // must follow the constant.
    if (depth > Section::maximumDepth)
        throw JSONRecordError("Sections nested deeper than 64 levels cannot be written.");
    Array children;
    children.reserve(section.children.size());
    for (const auto& child : section.children)
        children.push_back(sectionJSON(child, depth + 1));
    Object object {
        {"id", section.id},
        {"title", section.title},
        {"kind", raw(section.kind)},
        {"status", raw(section.status)},
        {"synopsis", section.synopsis},
        {"notes", section.notes},
        {"entryIDs", strings(section.entryIDs)},
        {"dismissedEntryIDs", strings(section.dismissedEntryIDs)},
        {"blocks", records(section.blocks)},
        {"children", std::move(children)},
    };
    // Absent options leave their key out, so that absence survives a round trip. For showTitle
    // this matters most: not set and false are different states.
    if (section.wordTarget)
        object.emplace("wordTarget", *section.wordTarget);
    if (section.showTitle)
        object.emplace("showTitle", *section.showTitle);
    if (section.layout)
        object.emplace("layout", toJSON(*section.layout));
    return object;
}

// Reading

// Parts of an entry written before they had identifiers get one now; it reaches the file at the next
// save.
std::string idOrNew(const RecordReader& r, std::string_view prefix)
{
    // An identifier that is present is kept as it is, even an empty one. A new one for a beat is
    // "bt_" and eight random characters, so reading the same old file twice before a save gives
    // different identifiers.
    auto id = r.optionalString("id");
    return id ? std::move(*id) : IDGen::make(prefix);
}

EntryAttribute readAttribute(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // The values fill the record by position here and in the other braced returns. Their order
    // must follow the declaration of the fields, and the compiler does not notice when two strings
    // are swapped.
    return {idOrNew(r, "atr"), r.string("key"), r.string("value")};
}

PlotBeat readBeat(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    return {idOrNew(r, "bt"), r.string("text"), r.optionalString("sectionID")};
}

EntryImage readImage(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    return {idOrNew(r, "img"), r.string("file"), r.string("caption")};
}

EntryRelation readRelation(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // The target is required, so a relation without one is an error, while a missing identifier of
    // the relation itself is simply made.
    return {idOrNew(r, "rel"), r.requiredString("targetID"), r.string("label")};
}

Comment readComment(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // Comments, suggestions, blocks, sections and entries must bring their own identifier; only
    // the parts of an entry get one made for them.
    return {r.requiredString("id"), r.string("author"), r.string("text"), r.instant("createdAt"),
        r.boolean("resolved")};
}

Suggestion readSuggestion(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    return {r.requiredString("id"), r.string("author"), r.string("originalText"), r.string("proposedText"),
        r.string("rationale"), r.instant("createdAt"), r.enumeration("status", SuggestionStatus::pending)};
}

Block readBlock(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // A shape that cannot be read becomes an absent one, so it costs the block its shape and not
    // the whole read.
    return {
        r.requiredString("id"),
        r.enumeration("kind", BlockKind::paragraph),
        r.string("text"),
        r.list("comments", readComment),
        r.list("suggestions", readSuggestion),
        r.optionalString("image"),
        r.enumerationIfReadable<PictureShape>("shape"),
    };
}

SectionLayout readLayout(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // The type of the fallback picks the enumeration to read. Each field falls back on its own: an
    // unreadable crop takes the standard crop and leaves the other four as they were read.
    auto field = [&]<class E>(std::string_view key, E fallback) {
        return r.enumerationIfReadable<E>(key).value_or(fallback);
    };
    const auto& standard = SectionLayout::standard;
    return {field("kind", standard.kind), field("picture", standard.picture), field("crop", standard.crop),
        field("textPosition", standard.textPosition), field("textAlignment", standard.textAlignment)};
}

Section readSection(const JSONValue& value, const KeyPath& path, int depth)
{
    // Checked before anything of the section is read, so a deeply nested file ends in an error
    // with its path and not in an exhausted stack.
    if (depth > Section::maximumDepth)
        throw JSONRecordError(path.describe("Sections are nested deeper than 64 levels."));
    RecordReader r(value, path);
    std::optional<SectionLayout> layout;
    // A layout that is not an object, such as a string or a number, is ignored and leaves the
    // section without a layout of its own.
    if (const auto* raw = r.find("layout"); raw && raw->objectValue())
        layout = readLayout(*raw, KeyPath(path, "layout"));
    // r.list hands its reader only a value and a path, so the lambda for the children carries the
    // depth along and adds one for each level.
    return {
        r.requiredString("id"),
        r.string("title"),
        r.enumeration("kind", SectionKind::section),
        r.enumeration("status", SectionStatus::draft),
        r.string("synopsis"),
        r.string("notes"),
        r.strings("entryIDs"),
        r.strings("dismissedEntryIDs"),
        r.list("blocks", readBlock),
        r.list("children",
            [depth](const JSONValue& v, const KeyPath& p) { return readSection(v, p, depth + 1); }),
        r.optionalInteger("wordTarget"),
        r.optionalBoolean("showTitle"),
        layout,
    };
}

CodexEntry readEntry(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    return {
        r.requiredString("id"),
        r.enumeration("kind", EntryKind::note),
        r.string("name"),
        r.strings("aliases"),
        r.string("summary"),
        r.list("attributes", readAttribute),
        r.string("body"),
        r.list("beats", readBeat),
        r.list("relations", readRelation),
        r.list("images", readImage),
    };
}

ArtDirection readArtDirection(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // The shape has no absent state here, unlike a block's, so an unreadable one becomes
    // landscape. The pictures option stays absent when it is not given, which is not the same as
    // false.
    return {r.string("notes"), r.optionalString("style"),
        r.enumerationIfReadable<PictureShape>("shape").value_or(PictureShape::landscape),
        r.optionalBoolean("pictures")};
}

TrimSize readTrim(const JSONValue& value, const KeyPath& path)
{
    // A trim is either the name of a standard size or an object with its own width and height. The
    // names are compared exactly, so "A4" is an unknown size, and they must match those that
    // toJSON writes.
    if (const auto* name = value.stringValue()) {
        if (*name == "a4")
            return TrimSize::a4;
        if (*name == "a5")
            return TrimSize::a5;
        if (*name == "letter")
            return TrimSize::letter;
        throw JSONRecordError(path.describe("Unknown trim size " + *name));
    }
    RecordReader r(value, path);
    return TrimSize::custom(r.requiredNumber("width"), r.requiredNumber("height"));
}

Margins readMargins(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // None of the four has a fallback, so a margins object that lacks one is an error.
    // readPageSetup lets that error through, and the project is then not read.
    return {r.requiredNumber("top"), r.requiredNumber("bottom"), r.requiredNumber("inside"),
        r.requiredNumber("outside")};
}

// One unreadable default layout empties them all; a key naming no section kind is skipped.
std::map<SectionKind, SectionLayout> readDefaultLayouts(const JSONValue* value, const KeyPath& path)
{
    std::map<SectionKind, SectionLayout> layouts;
    // A missing value and one that is not an object both give an empty map.
    const auto* object = value ? value->objectValue() : nullptr;
    if (!object)
        return layouts;
    for (const auto& [key, layout] : *object) {
        // Unreadable means not an object. This is tested before the key is looked at, so a bad
        // value under an unknown key empties the map as well. An object with unreadable fields
        // passes and gets standard values for them.
        if (!layout.objectValue())
            return {};
        if (auto kind = fromRawValue<SectionKind>(key))
            layouts.emplace(*kind, readLayout(layout, KeyPath(path, key)));
    }
    return layouts;
}

PageSetup readPageSetup(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    // Starts from the defaults of PageSetup, which remain when the file has no trim or no margins.
    PageSetup page;
    if (const auto* trim = r.find("trim")) {
        // Any record error in the trim, be it an unknown name or a missing width, turns into A4,
        // so the project still opens. The next save then writes "a4" in place of what the file
        // held.
        try {
            page.trim = readTrim(*trim, KeyPath(path, "trim"));
        } catch (const JSONRecordError&) {
            page.trim = TrimSize::a4;
        }
    }
    page.facingPages = r.boolean("facingPages");
    if (const auto* margins = r.find("margins"))
        page.margins = readMargins(*margins, KeyPath(path, "margins"));
    // A missing bleed is read as 0 and a missing paper thickness as 0.1, both in millimetres.
    page.bleedMM = r.number("bleedMM", 0);
    page.chaptersOpenRecto = r.boolean("chaptersOpenRecto");
    page.paperThicknessMM = r.number("paperThicknessMM", 0.1);
    page.layouts = readDefaultLayouts(r.find("layouts"), KeyPath(path, "layouts"));
    return page;
}

CalendarDay readDay(const JSONValue& value, const KeyPath& path)
{
    const auto& text = RecordReader::stringOf(value, path);
    // The text has to be a whole valid day. There is no fallback, so a malformed deadline or
    // progress day makes the read of the project fail.
    if (auto day = CalendarDay::parse(text))
        return *day;
    throw JSONRecordError(path.describe("Not a YYYY-MM-DD date: " + text));
}

DayProgress readDayProgress(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    const auto* day = r.find("day");
    // The day is fetched as a raw value for readDay, so its absence has to be checked by hand. The
    // path is extended by the key, so that the message points at the day and not at the record
    // around it.
    if (!day)
        throw JSONRecordError(KeyPath(path, "day").describe("A value is required."));
    return {
        readDay(*day, KeyPath(path, "day")), r.requiredInteger("startWords"), r.requiredInteger("endWords")};
}

Project readProject(const JSONValue& value, const KeyPath& path)
{
    RecordReader r(value, path);
    Project project;
    // A file without a version counts as version 1. The number is only stored here; no reader in
    // this code chooses its way by it.
    project.formatVersion = r.integer("formatVersion", 1);
    project.id = r.requiredString("id");
    project.title = r.string("title");
    project.author = r.string("author");
    project.kind = r.enumeration("kind", ProjectKind::other);
    project.language = r.string("language", "en");
    project.synopsis = r.string("synopsis");
    project.styleGuide = r.string("styleGuide");
    // Optional parts are looked up first and read only when present, so otherwise the project
    // keeps the value it was constructed with.
    if (const auto* art = r.find("artDirection"))
        project.artDirection = readArtDirection(*art, KeyPath(path, "artDirection"));
    // Sections directly under the project are level 1, as in toJSON, so that both directions reach
    // the limit at the same section.
    project.sections
        = r.list("sections", [](const JSONValue& v, const KeyPath& p) { return readSection(v, p, 1); });
    project.entries = r.list("entries", readEntry);
    project.wordTarget = r.optionalInteger("wordTarget");
    if (const auto* deadline = r.find("deadline"))
        project.deadline = readDay(*deadline, KeyPath(path, "deadline"));
    project.progress = r.list("progress", readDayProgress);
    if (const auto* page = r.find("page"))
        project.page = readPageSetup(*page, KeyPath(path, "page"));
    project.createdAt = r.instant("createdAt");
    project.updatedAt = r.instant("updatedAt");
    return project;
}

} // namespace

JSONValue toJSON(const Project& project)
{
    Object object {
        {"formatVersion", project.formatVersion},
        {"id", project.id},
        {"title", project.title},
        {"author", project.author},
        {"kind", raw(project.kind)},
        {"language", project.language},
        {"synopsis", project.synopsis},
        {"styleGuide", project.styleGuide},
        {"artDirection", toJSON(project.artDirection)},
        {"sections", {}},
        {"entries", records(project.entries)},
        {"progress", records(project.progress)},
        {"createdAt", instant(project.createdAt)},
        {"updatedAt", instant(project.updatedAt)},
    };
    Array sections;
    sections.reserve(project.sections.size());
    for (const auto& section : project.sections)
        sections.push_back(sectionJSON(section, 1));
    // The empty value given for this key above is a placeholder. The finished array is moved over
    // it, because an initializer list only hands out copies of its elements.
    object["sections"] = std::move(sections);
    if (project.wordTarget)
        object.emplace("wordTarget", *project.wordTarget);
    if (project.deadline)
        object.emplace("deadline", toJSON(*project.deadline));
    if (project.page)
        object.emplace("page", toJSON(*project.page));
    return object;
}

JSONValue toJSON(const Section& section)
{
    // A section written on its own counts as level 1 wherever it lies in the project, so only the
    // levels below it use up the limit.
    return sectionJSON(section, 1);
}

JSONValue toJSON(const Block& block)
{
    Object object {
        {"id", block.id},
        {"kind", raw(block.kind)},
        {"text", block.text.str()},
        {"comments", records(block.comments)},
        {"suggestions", records(block.suggestions)},
    };
    // A block without a picture has no image key at all, and the same goes for its shape.
    if (block.image)
        object.emplace("image", *block.image);
    if (block.shape)
        object.emplace("shape", raw(*block.shape));
    return object;
}

JSONValue toJSON(const Comment& comment)
{
    return Object {
        {"id", comment.id},
        {"author", comment.author},
        {"text", comment.text},
        {"createdAt", instant(comment.createdAt)},
        {"resolved", comment.resolved},
    };
}

JSONValue toJSON(const Suggestion& suggestion)
{
    return Object {
        {"id", suggestion.id},
        {"author", suggestion.author},
        {"originalText", suggestion.originalText.str()},
        {"proposedText", suggestion.proposedText.str()},
        {"rationale", suggestion.rationale},
        {"createdAt", instant(suggestion.createdAt)},
        {"status", raw(suggestion.status)},
    };
}

JSONValue toJSON(const CodexEntry& entry)
{
    return Object {
        {"id", entry.id},
        {"kind", raw(entry.kind)},
        {"name", entry.name},
        {"aliases", strings(entry.aliases)},
        {"summary", entry.summary},
        {"attributes", records(entry.attributes)},
        {"body", entry.body},
        {"beats", records(entry.beats)},
        {"relations", records(entry.relations)},
        {"images", records(entry.images)},
    };
}

JSONValue toJSON(const EntryAttribute& attribute)
{
    return Object {{"id", attribute.id}, {"key", attribute.key}, {"value", attribute.value}};
}

JSONValue toJSON(const PlotBeat& beat)
{
    Object object {{"id", beat.id}, {"text", beat.text}};
    // A beat need not belong to a section; without the key it is read back as unattached.
    if (beat.sectionID)
        object.emplace("sectionID", *beat.sectionID);
    return object;
}

JSONValue toJSON(const EntryImage& image)
{
    return Object {{"id", image.id}, {"file", image.file}, {"caption", image.caption}};
}

JSONValue toJSON(const EntryRelation& relation)
{
    return Object {{"id", relation.id}, {"targetID", relation.targetID}, {"label", relation.label}};
}

JSONValue toJSON(const ArtDirection& artDirection)
{
    // The shape is always written, since it always has a value. Style and pictures appear only
    // when set, which keeps an unset pictures option apart from false.
    Object object {{"notes", artDirection.notes}, {"shape", raw(artDirection.shape)}};
    if (artDirection.style)
        object.emplace("style", *artDirection.style);
    if (artDirection.pictures)
        object.emplace("pictures", *artDirection.pictures);
    return object;
}

JSONValue toJSON(const PageSetup& page)
{
    Object object {
        {"trim", toJSON(page.trim)},
        {"facingPages", page.facingPages},
        {"margins", toJSON(page.margins)},
        {"bleedMM", number(page.bleedMM, "bleed")},
        {"chaptersOpenRecto", page.chaptersOpenRecto},
        {"paperThicknessMM", number(page.paperThicknessMM, "paper thickness")},
    };
    // Without layouts to store the key is left out, and reading gives an empty map again. The keys
    // of the object are the raw values of the section kinds, which readDefaultLayouts turns back
    // into kinds.
    if (auto stored = page.storedLayouts(); !stored.empty()) {
        Object layouts;
        for (const auto& [kind, layout] : stored)
            layouts.emplace(rawValue(kind), toJSON(layout));
        object.emplace("layouts", std::move(layouts));
    }
    return object;
}

JSONValue toJSON(const TrimSize& trim)
{
    // A standard size is written as its name and a custom one leaves the switch to be written as
    // measurements. There is no default case, so a compiler can warn when a new name is not
    // handled here.
    switch (trim.name) {
    case TrimSize::Name::a4:
        return "a4";
    case TrimSize::Name::a5:
        return "a5";
    case TrimSize::Name::letter:
        return "letter";
    case TrimSize::Name::custom:
        break;
    }
    return Object {{"width", number(trim.customWidthMM, "trim width")},
        {"height", number(trim.customHeightMM, "trim height")}};
}

JSONValue toJSON(const Margins& margins)
{
    return Object {
        {"top", number(margins.top, "top margin")},
        {"bottom", number(margins.bottom, "bottom margin")},
        {"inside", number(margins.inside, "inside margin")},
        {"outside", number(margins.outside, "outside margin")},
    };
}

JSONValue toJSON(const SectionLayout& layout)
{
    // All five fields are written even where they equal the standard layout, so a saved layout
    // does not shift if the standard changes.
    return Object {
        {"kind", raw(layout.kind)},
        {"picture", raw(layout.picture)},
        {"crop", raw(layout.crop)},
        {"textPosition", raw(layout.textPosition)},
        {"textAlignment", raw(layout.textAlignment)},
    };
}

JSONValue toJSON(const CalendarDay& day)
{
    // The description must have the form that CalendarDay::parse accepts, or readDay would refuse
    // the file.
    return day.description();
}

JSONValue toJSON(const DayProgress& progress)
{
    return Object {
        {"day", toJSON(progress.day)},
        {"startWords", progress.startWords},
        {"endWords", progress.endWords},
    };
}

template<> Project recordFromJSON<Project>(const JSONValue& value, std::string_view path)
{
    // The path given by the caller is the start of the key path in error messages.
    return readProject(value, KeyPath(path));
}

template<> Section recordFromJSON<Section>(const JSONValue& value, std::string_view path)
{
    // The section counts as level 1, matching how toJSON writes a single section.
    return readSection(value, KeyPath(path), 1);
}

template<> Block recordFromJSON<Block>(const JSONValue& value, std::string_view path)
{
    return readBlock(value, KeyPath(path));
}

template<> Comment recordFromJSON<Comment>(const JSONValue& value, std::string_view path)
{
    return readComment(value, KeyPath(path));
}

template<> Suggestion recordFromJSON<Suggestion>(const JSONValue& value, std::string_view path)
{
    return readSuggestion(value, KeyPath(path));
}

template<> CodexEntry recordFromJSON<CodexEntry>(const JSONValue& value, std::string_view path)
{
    return readEntry(value, KeyPath(path));
}

template<> ArtDirection recordFromJSON<ArtDirection>(const JSONValue& value, std::string_view path)
{
    return readArtDirection(value, KeyPath(path));
}

template<> PageSetup recordFromJSON<PageSetup>(const JSONValue& value, std::string_view path)
{
    return readPageSetup(value, KeyPath(path));
}

template<> TrimSize recordFromJSON<TrimSize>(const JSONValue& value, std::string_view path)
{
    // Read on its own, an unknown size is an error; the fallback to A4 applies only inside a page
    // setup.
    return readTrim(value, KeyPath(path));
}

template<> Margins recordFromJSON<Margins>(const JSONValue& value, std::string_view path)
{
    return readMargins(value, KeyPath(path));
}

template<> SectionLayout recordFromJSON<SectionLayout>(const JSONValue& value, std::string_view path)
{
    return readLayout(value, KeyPath(path));
}

template<> CalendarDay recordFromJSON<CalendarDay>(const JSONValue& value, std::string_view path)
{
    return readDay(value, KeyPath(path));
}

template<> DayProgress recordFromJSON<DayProgress>(const JSONValue& value, std::string_view path)
{
    return readDayProgress(value, KeyPath(path));
}

} // namespace vellory

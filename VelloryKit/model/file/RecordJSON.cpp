#include "model/file/RecordJSON.h"

#include "model/file/RecordReader.h"
#include "model/file/internal/DocumentNodeAccess.h"
#include "model/records/IDGen.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// ---- What the file cannot hold ----
//
// Checked before anything is written, field by field in the order the records list them (a
// section's subsections before its blocks), so that of several such values the same one is named
// every time.

void checkFinite(double value, std::string_view what)
{
    if (!std::isfinite(value))
        throw JSONRecordError("The " + std::string(what) + " is not a finite number and cannot be written.");
}

// Every number is a double in JSON, and the reader takes a whole number only where a double holds
// every neighbouring integer too; a larger one would give a file that reads back as unreadable.
void checkWhole(std::int64_t value, std::string_view what)
{
    if (!recordreading::wholeNumber(static_cast<double>(value)))
        throw JSONRecordError("The " + std::string(what) + " is too large to be written.");
}

void checkInstant(Instant value)
{
    if (!isoChars(value))
        throw JSONRecordError("A date outside the years 0000 to 9999 cannot be written.");
}

// A day can be made by arithmetic beyond the years the text form holds, or be one that does not
// exist; written, it would make the whole file unreadable.
void checkDay(const CalendarDay& day)
{
    if (day.year < 0 || day.year > 9999 || !CalendarDay::validated(day.year, day.month, day.day)) {
        throw JSONRecordError("The day " + day.description()
            + " cannot be written: it is not a day of the years 0000 to 9999.");
    }
}

void check(const Comment& comment)
{
    checkInstant(comment.createdAt);
}

void check(const Suggestion& suggestion)
{
    checkInstant(suggestion.createdAt);
}

void check(const Block& block)
{
    for (const auto& comment : block.comments)
        check(comment);
    for (const auto& suggestion : block.suggestions)
        check(suggestion);
}

void checkSection(const Section& section, int depth)
{
    if (depth > Section::maximumDepth)
        throw JSONRecordError("Sections nested deeper than 64 levels cannot be written.");
    for (const auto& child : section.children)
        checkSection(child, depth + 1);
    for (const auto& block : section.blocks)
        check(block);
    if (section.wordTarget)
        checkWhole(*section.wordTarget, "word target of a section");
}

void check(const Section& section)
{
    checkSection(section, 1);
}

void check(const CalendarDay& day)
{
    checkDay(day);
}

void check(const DayProgress& progress)
{
    checkDay(progress.day);
    checkWhole(progress.startWords, "word count of a day");
    checkWhole(progress.endWords, "word count of a day");
}

void check(const TrimSize& trim)
{
    if (trim.name == TrimSize::Name::custom) {
        checkFinite(trim.customWidthMM, "trim width");
        checkFinite(trim.customHeightMM, "trim height");
    }
}

void check(const Margins& margins)
{
    checkFinite(margins.top, "top margin");
    checkFinite(margins.bottom, "bottom margin");
    checkFinite(margins.inside, "inside margin");
    checkFinite(margins.outside, "outside margin");
}

void check(const PageSetup& page)
{
    check(page.trim);
    check(page.margins);
    checkFinite(page.bleedMM, "bleed");
    checkFinite(page.paperThicknessMM, "paper thickness");
}

void check(const Project& project)
{
    checkWhole(project.formatVersion, "format version");
    for (const auto& day : project.progress)
        check(day);
    checkInstant(project.createdAt);
    checkInstant(project.updatedAt);
    for (const auto& section : project.sections)
        checkSection(section, 1);
    if (project.wordTarget)
        checkWhole(*project.wordTarget, "word target");
    if (project.deadline)
        checkDay(*project.deadline);
    if (project.page)
        check(*project.page);
}

// Records that hold nothing the file cannot hold.
void check(const CodexEntry&)
{
}
void check(const EntryAttribute&)
{
}
void check(const PlotBeat&)
{
}
void check(const EntryImage&)
{
}
void check(const EntryRelation&)
{
}
void check(const ArtDirection&)
{
}
void check(const SectionLayout&)
{
}

// ---- Writing, once checked ----
//
// Each record's keys in byte order, as the file has always held them.

template<HasRawValues E> void putRaw(JSONTextWriter& out, E value)
{
    out.validString(rawValue(value));
}

void putText(JSONTextWriter& out, const SharedText& text)
{
    if (text.isValidUTF8())
        out.validString(text.str());
    else
        out.string(text.str());
}

void putInstant(JSONTextWriter& out, Instant value)
{
    const auto chars = *isoChars(value);
    out.validString(std::string_view(chars.data(), chars.size()));
}

void putStrings(JSONTextWriter& out, const std::vector<std::string>& values)
{
    out.beginArray();
    for (const auto& value : values)
        out.string(value);
    out.endArray();
}

template<class List> void putRecords(JSONTextWriter& out, const List& values);

void put(JSONTextWriter& out, const Comment& comment)
{
    out.beginObject();
    out.key("author");
    out.string(comment.author);
    out.key("createdAt");
    putInstant(out, comment.createdAt);
    out.key("id");
    out.string(comment.id);
    out.key("resolved");
    out.boolean(comment.resolved);
    out.key("text");
    out.string(comment.text);
    out.endObject();
}

void put(JSONTextWriter& out, const Suggestion& suggestion)
{
    out.beginObject();
    out.key("author");
    out.string(suggestion.author);
    out.key("createdAt");
    putInstant(out, suggestion.createdAt);
    out.key("id");
    out.string(suggestion.id);
    out.key("originalText");
    putText(out, suggestion.originalText);
    out.key("proposedText");
    putText(out, suggestion.proposedText);
    out.key("rationale");
    out.string(suggestion.rationale);
    out.key("status");
    putRaw(out, suggestion.status);
    out.endObject();
}

void put(JSONTextWriter& out, const Block& block)
{
    out.beginObject();
    out.key("comments");
    putRecords(out, block.comments);
    out.key("id");
    out.string(block.id);
    if (block.image) {
        out.key("image");
        out.string(*block.image);
    }
    out.key("kind");
    putRaw(out, block.kind);
    if (block.shape) {
        out.key("shape");
        putRaw(out, *block.shape);
    }
    out.key("suggestions");
    putRecords(out, block.suggestions);
    out.key("text");
    putText(out, block.text);
    out.endObject();
}

void put(JSONTextWriter& out, const SectionLayout& layout)
{
    out.beginObject();
    out.key("crop");
    putRaw(out, layout.crop);
    out.key("kind");
    putRaw(out, layout.kind);
    out.key("picture");
    putRaw(out, layout.picture);
    out.key("textAlignment");
    putRaw(out, layout.textAlignment);
    out.key("textPosition");
    putRaw(out, layout.textPosition);
    out.endObject();
}

void put(JSONTextWriter& out, const Section& section)
{
    out.beginObject();
    out.key("blocks");
    putRecords(out, section.blocks);
    out.key("children");
    putRecords(out, section.children);
    out.key("dismissedEntryIDs");
    putStrings(out, section.dismissedEntryIDs);
    out.key("entryIDs");
    putStrings(out, section.entryIDs);
    out.key("id");
    out.string(section.id);
    out.key("kind");
    putRaw(out, section.kind);
    if (section.layout) {
        out.key("layout");
        put(out, *section.layout);
    }
    out.key("notes");
    out.string(section.notes);
    if (section.showTitle) {
        out.key("showTitle");
        out.boolean(*section.showTitle);
    }
    out.key("status");
    putRaw(out, section.status);
    out.key("synopsis");
    out.string(section.synopsis);
    out.key("title");
    out.string(section.title);
    if (section.wordTarget) {
        out.key("wordTarget");
        out.integer(*section.wordTarget);
    }
    out.endObject();
}

void put(JSONTextWriter& out, const EntryAttribute& attribute)
{
    out.beginObject();
    out.key("id");
    out.string(attribute.id);
    out.key("key");
    out.string(attribute.key);
    out.key("value");
    out.string(attribute.value);
    out.endObject();
}

void put(JSONTextWriter& out, const PlotBeat& beat)
{
    out.beginObject();
    out.key("id");
    out.string(beat.id);
    if (beat.sectionID) {
        out.key("sectionID");
        out.string(*beat.sectionID);
    }
    out.key("text");
    out.string(beat.text);
    out.endObject();
}

void put(JSONTextWriter& out, const EntryImage& image)
{
    out.beginObject();
    out.key("caption");
    out.string(image.caption);
    out.key("file");
    out.string(image.file);
    out.key("id");
    out.string(image.id);
    out.endObject();
}

void put(JSONTextWriter& out, const EntryRelation& relation)
{
    out.beginObject();
    out.key("id");
    out.string(relation.id);
    out.key("label");
    out.string(relation.label);
    out.key("targetID");
    out.string(relation.targetID);
    out.endObject();
}

void put(JSONTextWriter& out, const CodexEntry& entry)
{
    out.beginObject();
    out.key("aliases");
    putStrings(out, entry.aliases);
    out.key("attributes");
    putRecords(out, entry.attributes);
    out.key("beats");
    putRecords(out, entry.beats);
    out.key("body");
    out.string(entry.body);
    out.key("id");
    out.string(entry.id);
    out.key("images");
    putRecords(out, entry.images);
    out.key("kind");
    putRaw(out, entry.kind);
    out.key("name");
    out.string(entry.name);
    out.key("relations");
    putRecords(out, entry.relations);
    out.key("summary");
    out.string(entry.summary);
    out.endObject();
}

void put(JSONTextWriter& out, const ArtDirection& artDirection)
{
    out.beginObject();
    out.key("notes");
    out.string(artDirection.notes);
    if (artDirection.pictures) {
        out.key("pictures");
        out.boolean(*artDirection.pictures);
    }
    out.key("shape");
    putRaw(out, artDirection.shape);
    if (artDirection.style) {
        out.key("style");
        out.string(*artDirection.style);
    }
    out.endObject();
}

void put(JSONTextWriter& out, const TrimSize& trim)
{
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
    out.beginObject();
    out.key("height");
    out.number(trim.customHeightMM);
    out.key("width");
    out.number(trim.customWidthMM);
    out.endObject();
}

void put(JSONTextWriter& out, const Margins& margins)
{
    out.beginObject();
    out.key("bottom");
    out.number(margins.bottom);
    out.key("inside");
    out.number(margins.inside);
    out.key("outside");
    out.number(margins.outside);
    out.key("top");
    out.number(margins.top);
    out.endObject();
}

void put(JSONTextWriter& out, const PageSetup& page)
{
    out.beginObject();
    out.key("bleedMM");
    out.number(page.bleedMM);
    out.key("chaptersOpenRecto");
    out.boolean(page.chaptersOpenRecto);
    out.key("facingPages");
    out.boolean(page.facingPages);
    if (auto stored = page.storedLayouts(); !stored.empty()) {
        // Keyed by the kinds' names, in the order of those names.
        std::vector<std::pair<std::string_view, const SectionLayout*>> layouts;
        for (const auto& [kind, layout] : stored)
            layouts.emplace_back(rawValue(kind), &layout);
        std::sort(layouts.begin(), layouts.end());
        out.key("layouts");
        out.beginObject();
        for (const auto& [name, layout] : layouts) {
            out.key(name);
            put(out, *layout);
        }
        out.endObject();
    }
    out.key("margins");
    put(out, page.margins);
    out.key("paperThicknessMM");
    out.number(page.paperThicknessMM);
    out.key("trim");
    put(out, page.trim);
    out.endObject();
}

void put(JSONTextWriter& out, const CalendarDay& day)
{
    out.validString(day.description());
}

void put(JSONTextWriter& out, const DayProgress& progress)
{
    out.beginObject();
    out.key("day");
    put(out, progress.day);
    out.key("endWords");
    out.integer(progress.endWords);
    out.key("startWords");
    out.integer(progress.startWords);
    out.endObject();
}

void put(JSONTextWriter& out, const Project& project)
{
    out.beginObject();
    out.key("artDirection");
    put(out, project.artDirection);
    out.key("author");
    out.string(project.author);
    out.key("createdAt");
    putInstant(out, project.createdAt);
    if (project.deadline) {
        out.key("deadline");
        put(out, *project.deadline);
    }
    out.key("entries");
    putRecords(out, project.entries);
    out.key("formatVersion");
    out.integer(project.formatVersion);
    out.key("id");
    out.string(project.id);
    out.key("kind");
    putRaw(out, project.kind);
    out.key("language");
    out.string(project.language);
    if (project.page) {
        out.key("page");
        put(out, *project.page);
    }
    out.key("progress");
    putRecords(out, project.progress);
    out.key("sections");
    putRecords(out, project.sections);
    out.key("styleGuide");
    out.string(project.styleGuide);
    out.key("synopsis");
    out.string(project.synopsis);
    out.key("title");
    out.string(project.title);
    out.key("updatedAt");
    putInstant(out, project.updatedAt);
    if (project.wordTarget) {
        out.key("wordTarget");
        out.integer(*project.wordTarget);
    }
    out.endObject();
}

template<class List> void putRecords(JSONTextWriter& out, const List& values)
{
    out.beginArray();
    for (const auto& value : values)
        put(out, value);
    out.endArray();
}

template<class Record> void checkAndPut(JSONTextWriter& out, const Record& record)
{
    check(record);
    put(out, record);
}

// ---- Reading ----
//
// The same rules for a parsed document (the project file) and for a JSONValue (arguments of
// tools and commands).

template<class Node> using Reader = BasicRecordReader<Node>;

// Parts of an entry written before they had identifiers get one now; it reaches the file at the next
// save.
template<class Node> std::string idOrNew(const Reader<Node>& r, std::string_view prefix)
{
    auto id = r.optionalString("id");
    return id ? std::move(*id) : IDGen::make(prefix);
}

template<class Node> EntryAttribute readAttribute(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {idOrNew(r, "atr"), r.string("key"), r.string("value")};
}

template<class Node> PlotBeat readBeat(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {idOrNew(r, "bt"), r.string("text"), r.optionalString("sectionID")};
}

template<class Node> EntryImage readImage(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {idOrNew(r, "img"), r.string("file"), r.string("caption")};
}

template<class Node> EntryRelation readRelation(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {idOrNew(r, "rel"), r.requiredString("targetID"), r.string("label")};
}

template<class Node> Comment readComment(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {r.requiredString("id"), r.string("author"), r.string("text"), r.instant("createdAt"),
        r.boolean("resolved")};
}

template<class Node> Suggestion readSuggestion(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {r.requiredString("id"), r.string("author"), r.string("originalText"), r.string("proposedText"),
        r.string("rationale"), r.instant("createdAt"), r.enumeration("status", SuggestionStatus::pending)};
}

template<class Node> Block readBlock(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {
        r.requiredString("id"),
        r.enumeration("kind", BlockKind::paragraph),
        r.string("text"),
        r.list("comments", readComment<Node>),
        r.list("suggestions", readSuggestion<Node>),
        r.optionalString("image"),
        r.template enumerationIfReadable<PictureShape>("shape"),
    };
}

template<class Node> SectionLayout readLayout(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    auto field = [&]<class E>(std::string_view key, E fallback) {
        return r.template enumerationIfReadable<E>(key).value_or(fallback);
    };
    const auto& standard = SectionLayout::standard;
    return {field("kind", standard.kind), field("picture", standard.picture), field("crop", standard.crop),
        field("textPosition", standard.textPosition), field("textAlignment", standard.textAlignment)};
}

template<class Node> Section readSection(const Node& value, const KeyPath& path, int depth)
{
    if (depth > Section::maximumDepth)
        throw JSONRecordError(path.describe("Sections are nested deeper than 64 levels."));
    Reader<Node> r(value, path);
    std::optional<SectionLayout> layout;
    if (const auto* raw = r.find("layout"); raw && JSONNodeAccess<Node>::isObject(*raw))
        layout = readLayout(*raw, KeyPath(path, "layout"));
    return {
        r.requiredString("id"),
        r.string("title"),
        r.enumeration("kind", SectionKind::section),
        r.enumeration("status", SectionStatus::draft),
        r.string("synopsis"),
        r.string("notes"),
        r.strings("entryIDs"),
        r.strings("dismissedEntryIDs"),
        r.list("blocks", readBlock<Node>),
        r.list("children", [depth](const Node& v, const KeyPath& p) { return readSection(v, p, depth + 1); }),
        r.optionalInteger("wordTarget"),
        r.optionalBoolean("showTitle"),
        layout,
    };
}

template<class Node> CodexEntry readEntry(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {
        r.requiredString("id"),
        r.enumeration("kind", EntryKind::note),
        r.string("name"),
        r.strings("aliases"),
        r.string("summary"),
        r.list("attributes", readAttribute<Node>),
        r.string("body"),
        r.list("beats", readBeat<Node>),
        r.list("relations", readRelation<Node>),
        r.list("images", readImage<Node>),
    };
}

template<class Node> ArtDirection readArtDirection(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {r.string("notes"), r.optionalString("style"),
        r.template enumerationIfReadable<PictureShape>("shape").value_or(PictureShape::landscape),
        r.optionalBoolean("pictures")};
}

template<class Node> TrimSize readTrim(const Node& value, const KeyPath& path)
{
    if (const auto name = JSONNodeAccess<Node>::text(value)) {
        if (*name == "a4")
            return TrimSize::a4;
        if (*name == "a5")
            return TrimSize::a5;
        if (*name == "letter")
            return TrimSize::letter;
        throw JSONRecordError(path.describe("Unknown trim size " + std::string(*name)));
    }
    Reader<Node> r(value, path);
    return TrimSize::custom(r.requiredNumber("width"), r.requiredNumber("height"));
}

template<class Node> Margins readMargins(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    return {r.requiredNumber("top"), r.requiredNumber("bottom"), r.requiredNumber("inside"),
        r.requiredNumber("outside")};
}

// One unreadable default layout empties them all; a key naming no section kind is skipped.
template<class Node>
std::map<SectionKind, SectionLayout> readDefaultLayouts(const Reader<Node>& r, const KeyPath& path)
{
    std::map<SectionKind, SectionLayout> layouts;
    bool unreadable = false;
    r.forEachMemberOf("layouts", [&](std::string_view key, const Node& layout) {
        if (unreadable)
            return;
        if (!JSONNodeAccess<Node>::isObject(layout))
            unreadable = true;
        else if (auto kind = fromRawValue<SectionKind>(key))
            layouts.emplace(*kind, readLayout(layout, KeyPath(path, key)));
    });
    if (unreadable)
        return {};
    return layouts;
}

template<class Node> PageSetup readPageSetup(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    PageSetup page;
    if (const auto* trim = r.find("trim")) {
        try {
            page.trim = readTrim(*trim, KeyPath(path, "trim"));
        } catch (const JSONRecordError&) {
            page.trim = TrimSize::a4;
        }
    }
    page.facingPages = r.boolean("facingPages");
    if (const auto* margins = r.find("margins"))
        page.margins = readMargins(*margins, KeyPath(path, "margins"));
    page.bleedMM = r.number("bleedMM", 0);
    page.chaptersOpenRecto = r.boolean("chaptersOpenRecto");
    page.paperThicknessMM = r.number("paperThicknessMM", 0.1);
    page.layouts = readDefaultLayouts(r, KeyPath(path, "layouts"));
    return page;
}

template<class Node> CalendarDay readDay(const Node& value, const KeyPath& path)
{
    const auto text = Reader<Node>::stringOf(value, path);
    if (auto day = CalendarDay::parse(text))
        return *day;
    throw JSONRecordError(path.describe("Not a YYYY-MM-DD date: " + std::string(text)));
}

template<class Node> DayProgress readDayProgress(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    const auto* day = r.find("day");
    if (!day)
        throw JSONRecordError(KeyPath(path, "day").describe("A value is required."));
    return {
        readDay(*day, KeyPath(path, "day")), r.requiredInteger("startWords"), r.requiredInteger("endWords")};
}

template<class Node> Project readProject(const Node& value, const KeyPath& path)
{
    Reader<Node> r(value, path);
    Project project;
    project.formatVersion = r.integer("formatVersion", 1);
    project.id = r.requiredString("id");
    project.title = r.string("title");
    project.author = r.string("author");
    project.kind = r.enumeration("kind", ProjectKind::other);
    project.language = r.string("language", "en");
    project.synopsis = r.string("synopsis");
    project.styleGuide = r.string("styleGuide");
    if (const auto* art = r.find("artDirection"))
        project.artDirection = readArtDirection(*art, KeyPath(path, "artDirection"));
    project.sections
        = r.list("sections", [](const Node& v, const KeyPath& p) { return readSection(v, p, 1); });
    project.entries = r.list("entries", readEntry<Node>);
    project.wordTarget = r.optionalInteger("wordTarget");
    if (const auto* deadline = r.find("deadline"))
        project.deadline = readDay(*deadline, KeyPath(path, "deadline"));
    project.progress = r.list("progress", readDayProgress<Node>);
    if (const auto* page = r.find("page"))
        project.page = readPageSetup(*page, KeyPath(path, "page"));
    project.createdAt = r.instant("createdAt");
    project.updatedAt = r.instant("updatedAt");
    return project;
}

} // namespace

void writeJSON(JSONTextWriter& writer, const Project& project)
{
    checkAndPut(writer, project);
}

void writeJSON(JSONTextWriter& writer, const Section& section)
{
    checkAndPut(writer, section);
}

void writeJSON(JSONTextWriter& writer, const Block& block)
{
    checkAndPut(writer, block);
}

void writeJSON(JSONTextWriter& writer, const Comment& comment)
{
    checkAndPut(writer, comment);
}

void writeJSON(JSONTextWriter& writer, const Suggestion& suggestion)
{
    checkAndPut(writer, suggestion);
}

void writeJSON(JSONTextWriter& writer, const CodexEntry& entry)
{
    checkAndPut(writer, entry);
}

void writeJSON(JSONTextWriter& writer, const EntryAttribute& attribute)
{
    checkAndPut(writer, attribute);
}

void writeJSON(JSONTextWriter& writer, const PlotBeat& beat)
{
    checkAndPut(writer, beat);
}

void writeJSON(JSONTextWriter& writer, const EntryImage& image)
{
    checkAndPut(writer, image);
}

void writeJSON(JSONTextWriter& writer, const EntryRelation& relation)
{
    checkAndPut(writer, relation);
}

void writeJSON(JSONTextWriter& writer, const ArtDirection& artDirection)
{
    checkAndPut(writer, artDirection);
}

void writeJSON(JSONTextWriter& writer, const PageSetup& page)
{
    checkAndPut(writer, page);
}

void writeJSON(JSONTextWriter& writer, const TrimSize& trim)
{
    checkAndPut(writer, trim);
}

void writeJSON(JSONTextWriter& writer, const Margins& margins)
{
    checkAndPut(writer, margins);
}

void writeJSON(JSONTextWriter& writer, const SectionLayout& layout)
{
    checkAndPut(writer, layout);
}

void writeJSON(JSONTextWriter& writer, const CalendarDay& day)
{
    checkAndPut(writer, day);
}

void writeJSON(JSONTextWriter& writer, const DayProgress& progress)
{
    checkAndPut(writer, progress);
}

Project readProject(const JSONDocument& document)
{
    return readProject(document.root(), KeyPath());
}

template<> Project recordFromJSON<Project>(const JSONValue& value, std::string_view path)
{
    return readProject(value, KeyPath(path));
}

template<> Section recordFromJSON<Section>(const JSONValue& value, std::string_view path)
{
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

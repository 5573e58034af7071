/*
 * Builds the descriptions of five tools that change story-bible entries and carries out their
 * calls. Each handler first resolves the entry or project the call names, then checks the other
 * IDs against that same project, and only then writes through `store().entries()`. The checks made
 * here come before the first write, so a call they refuse has changed nothing. Results are JSON
 * objects that carry the IDs a client needs for follow-up calls. The helpers at the top read
 * loosely typed arguments and merge attribute lists.
 */
#include "mcp/tools/EntryEditingTools.h"

#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/Text.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace vellory {

namespace {

using Object = JSONValue::Object;

// The fields update_entry changes, in the order "updated" lists them.
constexpr std::string_view entryFields[]
    = {"name", "kind", "aliases", "summary", "body", "set_attributes", "attributes", "beats", "add_beats"};

// Gives an empty list when the key is absent or its value is not an array, so callers can loop
// without a null test. It can't tell those cases from a list that was passed empty; updateEntry
// therefore asks `has` first. The result is a reference, so use it only while the arguments are
// alive.
const JSONValue::Array& arrayArgument(const ToolArguments& arguments, std::string_view key)
{
    // Static because a reference to it is returned; an ordinary local would be gone by the time
    // the caller reads it.
    static const JSONValue::Array none;
    const JSONValue* value = arguments.value(key);
    const JSONValue::Array* array = value ? value->arrayValue() : nullptr;
    return array ? *array : none;
}

// Suits creation, where a missing text and an empty one mean the same. updateEntry reads the
// pointer itself, because there a missing text must leave the stored one alone.
std::string stringOrEmpty(const ToolArguments& arguments, std::string_view key)
{
    const std::string* text = arguments.string(key);
    return text ? *text : std::string();
}

// Keeps the order of the beats, so the position of an ID in the result is the position of its beat
// in the entry.
JSONValue beatIDs(const std::vector<PlotBeat>& beats)
{
    JSONValue::Array ids;
    for (const PlotBeat& beat : beats)
        ids.emplace_back(beat.id);
    return ids;
}

// "character: Role, Age, Look, Wants, Voice; location: Look, Mood; …", kinds without keys left out.
std::string attributeHint()
{
    std::string hint;
    for (const EntryKind kind : allCases<EntryKind>()) {
        const auto keys = suggestedAttributeKeys(kind);
        if (keys.empty())
            continue;
        // The separator depends on whether anything has been written yet, not on the kind's
        // position. A first kind without keys is skipped and would otherwise leave the hint
        // starting with "; ".
        hint += (hint.empty() ? "" : "; ") + std::string(rawValue(kind)) + ": ";
        for (std::size_t i = 0; i < keys.size(); ++i)
            hint += (i == 0 ? "" : ", ") + std::string(keys[i]);
    }
    return hint;
}

// Keys match as the entry's attribute lookup matches them: by full case folding.
bool sameKey(std::string_view a, std::string_view b)
{
    // Folding can change the length of a text, which a comparison letter by letter would miss:
    // "Straße" and "STRASSE" both fold to "strasse" and count as one key. The default option
    // leaves out the special Turkic treatment of dotted and dotless i.
    return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b), U_FOLD_CASE_DEFAULT)
        == 0;
}

// Each given attribute updates the first one with its key, letter case aside (keeping its ID and
// key), or is added; an empty value removes the key, and adds nothing where the key is absent.
std::vector<EntryAttribute> mergedAttributes(
    std::vector<EntryAttribute> current, const std::vector<EntryAttribute>& given)
{
    // Items are applied one after another, each seeing the effect of those before it. With "Age"
    // stored, the items "age" = "" and then "age" = "30" first remove the attribute and then
    // append a new one at the end, spelled "age". The single item "age" = "30" would change the
    // value in place and keep the spelling "Age".
    for (const EntryAttribute& attribute : given) {
        const auto found = std::find_if(current.begin(), current.end(),
            [&](const EntryAttribute& existing) { return sameKey(existing.key, attribute.key); });
        if (found == current.end()) {
            if (!attribute.value.empty())
                current.push_back(attribute);
        } else if (attribute.value.empty()) {
            // Erasing invalidates `found`, which is harmless only because the search starts afresh
            // for every given attribute.
            current.erase(found);
        } else {
            found->value = attribute.value;
        }
    }
    return current;
}

} // namespace

EntryEditingTools::EntryEditingTools(const ToolKit& kit)
    : ToolKit(kit)
{
}

// The parameter names here are the same strings the handlers look up, so a renamed parameter must
// change in both places. For update_entry the name must also stand in `entryFields`.
std::vector<Tool> EntryEditingTools::tools() const
{
    const ParamType kinds = ParamType::enumeration(ParameterValues::entryKindValues());
    const ParamType attributes = ParamType::array(ArgumentRules::attributeItemType());
    const ParamType beats = ParamType::array(ArgumentRules::beatItemType());
    const ParamType names = ParamType::array(ParamType::string());
    // Designated initializers must follow the order in which Tool declares its members, which is
    // why `destructive` stands between `group` and `params`. The tools that leave it out get the
    // member's default.
    return {
        Tool {
            .name = "create_entry",
            .summary = "Add a character, location, plotline, item, theme or note.",
            .description = "Add a story-bible entry. Attributes are free key and value pairs; useful ones by kind are "
                + attributeHint()
                + ". Plotlines can carry ordered beats, each optionally placed in a section. Pass section_ids to "
                  "link the entry to the sections it appears in.",
            .group = Tool::Group::storyBible,
            .params = {
                ArgumentRules::projectIDParam(),
                {"kind", kinds, "What the entry is."},
                {"name", ParamType::string(), "Name."},
                Param::optional("aliases", names,
                    "Other names used in the prose (\"Mara\", \"the pilot\"), for spotting mentions."),
                Param::optional("summary", ParamType::string(), "One or two sentences."),
                Param::optional("attributes", attributes, "Key and value pairs, in display order."),
                Param::optional("body", ParamType::string(), "Longer notes."),
                Param::optional("beats", beats, "Ordered beats, for a plotline."),
                Param::optional("section_ids", names, "Sections to link the entry to."),
            },
            .handler = handler(*this, &EntryEditingTools::createEntry),
        },
        Tool {
            .name = "update_entry",
            .summary = "Change an entry's name, summary, attributes or body.",
            .description = "Change a story-bible entry. Only the fields you pass change. set_attributes updates or "
                           "adds single attributes by key and leaves the rest alone (an empty value removes that "
                           "key); attributes replaces the whole list. beats replaces a plotline's beats (pass each "
                           "kept beat's id to keep it); add_beats appends.",
            .group = Tool::Group::storyBible,
            .params = {
                {"entry_id", ParamType::string(), "Entry ID (ent_\u2026)."},
                Param::optional("name", ParamType::string(), "New name."),
                Param::optional("kind", kinds, "New kind."),
                Param::optional("aliases", names, "The complete new list of other names."),
                Param::optional("summary", ParamType::string(), "New summary."),
                Param::optional("body", ParamType::string(), "New body. Replaces the old one."),
                Param::optional("set_attributes", attributes,
                    "Attributes to update or add by key (case-insensitive). An empty value removes the key."),
                Param::optional("attributes", attributes, "The complete new attribute list."),
                Param::optional("beats", beats, "The complete new beat list."),
                Param::optional("add_beats", beats, "Beats to append."),
            },
            .handler = handler(*this, &EntryEditingTools::updateEntry),
        },
        Tool {
            .name = "delete_entry",
            .summary = "Delete an entry. A backup is taken first.",
            .description = "Delete a story-bible entry and its links to sections. A backup of the project is taken "
                           "first. Only when the author asked.",
            .group = Tool::Group::storyBible,
            .destructive = true,
            .params = {{"entry_id", ParamType::string(), "Entry ID."}},
            .handler = handler(*this, &EntryEditingTools::deleteEntry),
        },
        Tool {
            .name = "link_entry",
            .summary = "Link or unlink an entry and a section.",
            .description = "Record that a story-bible entry appears in or matters to a section (or remove that link "
                           "with linked false). Links are what \"appears in\" on an entry and the names on a "
                           "section card come from.",
            .group = Tool::Group::storyBible,
            .params = {
                {"entry_id", ParamType::string(), "Entry ID."},
                {"section_id", ParamType::string(), "Section ID, in the same project."},
                Param::optional("linked", ParamType::boolean(), "Default true. False removes the link."),
            },
            .handler = handler(*this, &EntryEditingTools::linkEntry),
        },
        Tool {
            .name = "relate_entries",
            .summary = "Record or remove a relationship between two entries.",
            .description = "Record how one story-bible entry relates to another, with a short label read as "
                           "\"<entry> <label> <target>\": \"sister of\", \"works at\", \"owes money to\", \"set "
                           "in\". One relationship per pair and direction; relating the same pair again changes the "
                           "label. The target shows it as incoming. related false removes it.",
            .group = Tool::Group::storyBible,
            .params = {
                {"entry_id", ParamType::string(), "The entry the relationship starts from."},
                {"target_id", ParamType::string(), "The entry it points to, in the same project."},
                Param::optional("label", ParamType::string(), "How they relate, e.g. \"sister of\". Required unless removing."),
                Param::optional("related", ParamType::boolean(), "Default true. False removes the relationship."),
            },
            .handler = handler(*this, &EntryEditingTools::relateEntries),
        },
    };
}

ToolResult EntryEditingTools::createEntry(const ToolArguments& arguments, const ToolContext&) const
{
    const Project project = this->project(arguments);
    const std::vector<std::string> sectionIDs
        = arguments.stringList("section_ids").value_or(std::vector<std::string> {});
    // Every section is checked before the entry is created. With one good ID and one unknown ID
    // the call throws at the second, and neither an entry nor a link is left behind.
    for (const std::string& sectionID : sectionIDs) {
        if (!findSectionInTree(project.sections, sectionID))
            throw ToolError::invalidArguments(
                "Section " + sectionID + " is not in project " + project.id + ".");
    }
    // A new entry has no beats yet, so the list of existing IDs is empty and no ID given in an
    // item is kept.
    std::vector<PlotBeat> beats = ArgumentRules::beatsFromItems(arrayArgument(arguments, "beats"), {});
    const EntryKind kind = arguments.choice<EntryKind>("kind").value_or(EntryKind::note);
    std::string name = arguments.nonEmptyString("name");

    const CodexEntry made = store().entries().create(project.id,
        NewEntry {
            .kind = kind,
            .name = std::move(name),
            .aliases = ArgumentRules::cleanNames(
                arguments.stringList("aliases").value_or(std::vector<std::string> {})),
            .summary = stringOrEmpty(arguments, "summary"),
            .attributes = ArgumentRules::attributesFromItems(arrayArgument(arguments, "attributes")),
            .body = stringOrEmpty(arguments, "body"),
            .beats = std::move(beats),
        });
    // Linking needs the new entry's ID, so it can only follow the creation. Each link is a store
    // call of its own.
    for (const std::string& sectionID : sectionIDs)
        store().entries().setLinked(made.id, sectionID, true);

    Object result {{"entry_id", made.id}};
    // Read from the entry the store returned, not from the arguments. A client needs these IDs to
    // keep beats in a later update_entry call; the key is left out when there are none.
    if (!made.beats.empty())
        result.emplace("beat_ids", beatIDs(made.beats));
    return ToolResult::json(std::move(result));
}

ToolResult EntryEditingTools::updateEntry(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string entryID = arguments.requiredString("entry_id");
    // A copy of the entry as it stands before the change. Merged attributes and appended beats are
    // worked out from it and then written back as whole lists.
    const CodexEntry current = entry(entryID).entry;
    JSONValue::Array updated;
    // Records which fields were passed, not whether their values differ from the stored ones. The
    // order is that of `entryFields`: a call with body and name reports name, then body. A field
    // missing from that table would not be reported, and a call passing only that field would be
    // refused as having nothing to change.
    for (const std::string_view field : entryFields) {
        if (arguments.has(field))
            updated.emplace_back(field);
    }
    if (updated.empty())
        throw ToolError::invalidArguments(
            "Nothing to change. Pass at least one of name, kind, aliases, summary, "
            "body, set_attributes, attributes, beats, add_beats.");
    // Both arguments end up in the same member. Without this refusal the branch below would take
    // `attributes` and silently drop `set_attributes`, although `updated` would list both.
    if (arguments.has("attributes") && arguments.has("set_attributes"))
        throw ToolError::invalidArguments("Pass attributes or set_attributes, not both.");
    if (arguments.has("beats") && arguments.has("add_beats"))
        throw ToolError::invalidArguments("Pass beats or add_beats, not both.");

    // Collects only the members that are set below and is written in one store call at the end, so
    // a throw while reading any argument leaves the entry as it was.
    EntryUpdate update;
    if (arguments.has("attributes"))
        update.set<&CodexEntry::attributes>(
            ArgumentRules::attributesFromItems(arrayArgument(arguments, "attributes")));
    else if (arguments.has("set_attributes"))
        update.set<&CodexEntry::attributes>(mergedAttributes(current.attributes,
            ArgumentRules::attributesFromItems(arrayArgument(arguments, "set_attributes"))));
    // The stored IDs are passed along so that kept beats can be recognised. If beats A and B are
    // stored and the call lists B and an item without an ID, the result is B under its old ID and
    // a new beat, while A is dropped.
    if (arguments.has("beats")) {
        std::vector<std::string> existing;
        for (const PlotBeat& beat : current.beats)
            existing.push_back(beat.id);
        update.set<&CodexEntry::beats>(
            ArgumentRules::beatsFromItems(arrayArgument(arguments, "beats"), existing));
    } else if (arguments.has("add_beats")) {
        std::vector<PlotBeat> beats = current.beats;
        // The empty ID list is deliberate here: an appended item that names a stored beat gets a
        // new ID, so the joined list can't hold the same ID twice.
        for (PlotBeat& beat : ArgumentRules::beatsFromItems(arrayArgument(arguments, "add_beats"), {}))
            beats.push_back(std::move(beat));
        update.set<&CodexEntry::beats>(std::move(beats));
    }
    if (const auto kind = arguments.choice<EntryKind>("kind"))
        update.set<&CodexEntry::kind>(*kind);
    if (const std::string* name = arguments.string("name"))
        update.set<&CodexEntry::name>(*name);
    // The pointer is tested, not the text, so an empty string counts as a value to write.
    if (const std::string* summary = arguments.string("summary"))
        update.set<&CodexEntry::summary>(*summary);
    if (const std::string* body = arguments.string("body"))
        update.set<&CodexEntry::body>(*body);
    // Replaces the whole list. " Mara", "Mara" and "" become the single name "Mara", but "mara"
    // would stay beside it, since only exact repeats are dropped.
    if (const auto aliases = arguments.stringList("aliases"))
        update.set<&CodexEntry::aliases>(ArgumentRules::cleanNames(*aliases));

    Object result {{"entry_id", entryID}, {"updated", std::move(updated)}};
    // Must come before the store call, because `beats` points into `update`, which is moved away
    // there.
    if (const auto* beats = update.given<&CodexEntry::beats>())
        result.emplace("beat_ids", beatIDs(*beats));
    store().entries().update(entryID, std::move(update), true);
    return ToolResult::json(std::move(result));
}

ToolResult EntryEditingTools::deleteEntry(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string entryID = arguments.requiredString("entry_id");
    // Taken before the removal, since the entry can't be looked up afterwards; the result uses it
    // to tell the client what was deleted.
    const std::string name = entry(entryID).entry.displayName();
    store().entries().remove(entryID);
    return ToolResult::json(Object {{"deleted_entry_id", entryID}, {"name", name}});
}

ToolResult EntryEditingTools::linkEntry(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string entryID = arguments.requiredString("entry_id");
    const std::string sectionID = arguments.requiredString("section_id");
    // The project comes from the entry, not from an argument, so a link can't join an entry to
    // another project's section. The check below applies to unlinking as well.
    const Project project = entry(entryID).project;
    if (!findSectionInTree(project.sections, sectionID))
        throw ToolError::invalidArguments(
            "Section " + sectionID + " is not in the entry's project (" + project.id + ").");
    const bool linked = arguments.boolean("linked").value_or(true);
    store().entries().setLinked(entryID, sectionID, linked);
    // `linked` repeats the state asked for; it doesn't say whether the link was there before.
    return ToolResult::json(Object {{"entry_id", entryID}, {"section_id", sectionID}, {"linked", linked}});
}

ToolResult EntryEditingTools::relateEntries(const ToolArguments& arguments, const ToolContext&) const
{
    const std::string entryID = arguments.requiredString("entry_id");
    const std::string targetID = arguments.requiredString("target_id");
    const EntryMatch match = entry(entryID);
    const bool related = arguments.boolean("related").value_or(true);
    // A reference into `match`, so `match` must stay alive for the rest of the method.
    const auto& relations = match.entry.relations;
    const auto pointsAtTarget = [&](const EntryRelation& relation) { return relation.targetID == targetID; };
    // A relation whose target has gone can still be removed: a dangling relation must not lock the entry.
    const bool removable = !related && std::any_of(relations.begin(), relations.end(), pointsAtTarget);
    // Skipped only when a stored relation is being removed. In every other case the target must
    // exist in the entry's project, and the prefix test spares the lookup for IDs of another form.
    if (!removable && (!targetID.starts_with("ent_") || !findEntry(match.project, targetID)))
        throw ToolError::invalidArguments("No entry " + targetID + " in project " + match.project.id
            + ". Call list_entries for entry IDs.");

    if (!related) {
        // Reached when the target exists but this entry has no relation to it, so the client
        // learns that nothing was removed.
        if (!removable)
            throw ToolError::invalidArguments(
                match.entry.displayName() + " has no relationship to " + targetID + ".");
        // Works on a copy, because the entry that was looked up is const, and writes the whole
        // list back. Only relations held by this entry are touched; one that runs from the target
        // to this entry stays.
        std::vector<EntryRelation> kept = relations;
        std::erase_if(kept, pointsAtTarget);
        store().entries().update(entryID, EntryUpdate().set<&CodexEntry::relations>(std::move(kept)), true);
        return ToolResult::json(Object {{"entry_id", entryID}, {"target_id", targetID}, {"related", false}});
    }
    // The label is read only on this path, so a removal needs none. The result takes its label
    // from the relation the store returned, not from the argument.
    const EntryRelation relation
        = store().entries().relate(entryID, targetID, arguments.nonEmptyString("label"));
    return ToolResult::json(Object {
        {"relation_id", relation.id},
        {"entry_id", entryID},
        {"target_id", targetID},
        {"label", relation.label},
    });
}

} // namespace vellory

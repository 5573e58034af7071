// store LIBRARY SCRIPT.json: opens a library folder, runs a list of named store operations (and undo,
// redo), flushes, and prints each result or error as one line of JSON.
//
// The script is a JSON array of objects, each naming its operation in "op" and its arguments by the
// operation's parameter names: {"op": "splitBlock", "block": "blk_…", "offset": 3}. A string of the
// form "$N.key.key…" stands for a value out of the result of step N (counted from 0), so that a script
// can use the identifiers the store makes: {"op": "addComment", "block": "$2.0.id", …}.

#include "VerbArguments.h"
#include "export/EffectivePageSetup.h"
#include "tools/ArgumentReader.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordJSON.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "platform/json/JSONValue.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "store/ProjectOperations.h"
#include "store/ProjectStorage.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "store/StoreError.h"
#include "tools/Devtool.h"

#include <charconv>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace vellory::devtool {
namespace {

using Object = JSONValue::Object;
using Array = JSONValue::Array;

// One step's arguments, with references to earlier results already resolved.
class Arguments : public ArgumentReader {
public:
    using ArgumentReader::ArgumentReader;

    // The story-bible fields given, read as the file reads an entry.
    CodexEntry entryFields() const
    {
        // Works on a copy, because updateEntry goes on to read the keys of the original arguments
        // after this call.
        Object fields = arguments();
        // A fixed identifier replaces any "id" the step gives. Operations on an existing entry
        // name it in "entry" instead.
        fields["id"] = "ent_script";
        fields.erase("op");
        return recordFromJSON<CodexEntry>(JSONValue(std::move(fields)), "entry");
    }

    std::vector<std::uint8_t> pictureBytes(std::string_view key) const
    {
        // The argument is the path of a file, not the picture itself; the whole file is read and
        // its characters are converted to bytes.
        const auto bytes = readFile(string(key));
        return {bytes.begin(), bytes.end()};
    }
};

// "$N.key…": a value out of the result of an earlier step.
JSONValue resolved(const JSONValue& value, const std::vector<JSONValue>& results)
{
    // Any string that starts with "$" is taken as a reference, wherever it stands in the step, so
    // a literal text cannot begin with that sign.
    if (const auto* text = value.stringValue(); text && text->starts_with("$")) {
        std::string_view path(*text);
        path.remove_prefix(1);
        const auto dot = path.find('.');
        // Without a dot, substr runs to the end, so "$2" stands for the whole result of step 2.
        const auto stepText = path.substr(0, dot);
        std::size_t step = 0;
        const auto [end, error] = std::from_chars(stepText.data(), stepText.data() + stepText.size(), step);
        // Only steps already run have an entry in the results. While step 3 is being resolved
        // there are three, so "$0" to "$2" pass and "$3" is refused, as is anything that is not
        // entirely digits.
        if (error != std::errc() || end != stepText.data() + stepText.size() || step >= results.size())
            throw BadArgument("\"" + *text + "\" names no earlier step.");
        // The walk moves a pointer through the stored result and copies only the value it ends on.
        const JSONValue* current = &results[step];
        while (dot != std::string_view::npos && !path.empty()) {
            // Each pass drops the part just used and takes the next one as key. For "$2.0.id" the
            // path goes from "2.0.id" to "0.id" with key "0", then to "id" with key "id", then to
            // nothing, which ends the walk.
            path.remove_prefix(path.find('.') == std::string_view::npos ? path.size() : path.find('.') + 1);
            const auto key = path.substr(0, path.find('.'));
            // An empty key means the path is used up, and the value reached so far is the answer.
            // "$2." therefore gives the same as "$2".
            if (key.empty())
                break;
            // In a list the key is an index counted from 0. It must be all digits and below the
            // size, so "$2.3" fails when step 2 returned three items.
            if (const auto* items = current->arrayValue()) {
                std::size_t index = 0;
                const auto [last, bad] = std::from_chars(key.data(), key.data() + key.size(), index);
                if (bad != std::errc() || last != key.data() + key.size() || index >= items->size())
                    throw BadArgument("\"" + *text + "\" names nothing.");
                current = &(*items)[index];
            } else {
                // Anything but a list is searched by key, and a null pointer here means the path
                // leads nowhere.
                current = current->find(key);
                if (!current)
                    throw BadArgument("\"" + *text + "\" names nothing.");
            }
        }
        // The value found is not resolved again, so text from an earlier result that happens to
        // start with "$" stays plain text.
        return *current;
    }
    // Lists and objects are rebuilt with each member resolved, which lets references stand deep
    // inside a step, for example in a placement or in a list of blocks. Object keys are kept as
    // they are.
    if (const auto* items = value.arrayValue()) {
        Array copy;
        for (const auto& item : *items)
            copy.push_back(resolved(item, results));
        return copy;
    }
    if (const auto* fields = value.objectValue()) {
        Object copy;
        for (const auto& [key, item] : *fields)
            copy.emplace(key, resolved(item, results));
        return copy;
    }
    // Numbers, flags, nulls and ordinary strings pass through unchanged.
    return value;
}

template<class Record> JSONValue listJSON(const std::vector<Record>& records)
{
    // The order of the records is kept, so a later step can pick one by position, as "$N.0.id"
    // does for the first.
    Array items;
    for (const auto& record : records)
        items.push_back(toJSON(record));
    return items;
}

BlockPlacement placement(const Arguments& args)
{
    // The placement is an object inside the step, such as {"kind": "inside", "id": "$1.id",
    // "offset": 4}. Its references were resolved together with the rest of the step.
    const auto& value = args.value("placement");
    if (!value.objectValue())
        throw BadArgument("\"placement\" must be an object.");
    // Wrapping the inner object in Arguments gives it the same typed readers as a step. "offset"
    // is read only for "inside", so the other kinds need not give it.
    const Arguments place(*value.objectValue());
    const auto where = place.string("kind");
    if (where == "end")
        return BlockPlacement::end(place.string("id"));
    if (where == "before")
        return BlockPlacement::before(place.string("id"));
    if (where == "after")
        return BlockPlacement::after(place.string("id"));
    if (where == "inside")
        return BlockPlacement::inside(place.string("id"), place.integer("offset"));
    throw BadArgument("A placement is end, before, after or inside, not \"" + where + "\".");
}

using Operation = std::function<JSONValue(LibraryStore&, const Arguments&)>;

const std::map<std::string, Operation, std::less<>>& operations()
{
    // The table's functions capture nothing, and one of them uses this object; that works because
    // it is static. It is also set up before the table, on the first call, and both then last
    // until the program ends.
    static const UserDefaults userDefaults(UserDefaults::standardPath());
    // Maps each "op" name to a function that reads its arguments, calls the store and returns the
    // result as JSON. Operations with nothing to report return an empty JSONValue. "undo", "redo"
    // and "flush" are absent because run handles them before it looks here.
    static const std::map<std::string, Operation, std::less<>> table {
        // Projects
        {"createProject",
            [](LibraryStore& s, const Arguments& a) {
                // Only the fields with a default may be left out: no "kind" makes a novel, and no
                // "language" makes it "en".
                return toJSON(s.library().create(a.stringOr("title", ""),
                    a.has("kind") ? a.enumeration<ProjectKind>("kind") : ProjectKind::novel,
                    a.stringOr("author", ""), a.stringOr("language", "en")));
            }},
        {"addSampleProject",
            [](LibraryStore& s, const Arguments&) { return toJSON(s.library().addSample()); }},
        {"project",
            [](LibraryStore& s, const Arguments& a) {
                // A missing project is thrown as a StoreError, so the step reports it in the same
                // way as an error raised by the store itself.
                const auto project = s.findProject(a.string("project"));
                if (!project)
                    throw StoreError::notFound("project " + a.string("project"));
                return toJSON(*project);
            }},
        {"updateProject",
            [](LibraryStore& s, const Arguments& a) {
                // The values in braces are matched by position, not by name. Several have the same
                // type, so swapping two of them would still compile and put the text in the wrong
                // field.
                s.library().update(a.string("project"),
                    {a.optionalString("title"), a.optionalString("author"),
                        a.optionalEnumeration<ProjectKind>("kind"), a.optionalString("language"),
                        a.optionalString("synopsis"), a.optionalString("styleGuide")},
                    a.flag("undoable", true));
                return JSONValue();
            }},
        {"updateArtDirection",
            [](LibraryStore& s, const Arguments& a) {
                s.library().updateArtDirection(a.string("project"),
                    {a.optionalString("notes"), a.optionalString("style"),
                        a.optionalEnumeration<PictureShape>("shape"), a.optionalFlag("pictures")});
                return JSONValue();
            }},
        {"setPageSetup",
            [](LibraryStore& s, const Arguments& a) {
                s.library().setPageSetup(a.string("project"), a.record<PageSetup>("page"));
                return JSONValue();
            }},
        {"setSectionLayout",
            [](LibraryStore& s, const Arguments& a) {
                s.sections().setLayout(a.string("section"), a.optionalRecord<SectionLayout>("layout"));
                return JSONValue();
            }},
        {"setDefaultLayout",
            [](LibraryStore& s, const Arguments& a) {
                const std::string projectID = a.string("project");
                // The project is looked up only for its page setup. An unknown identifier is not
                // refused here: a default PageSetup goes along, and the response is left to
                // setDefaultLayout.
                const auto project = s.findProject(projectID);
                s.library().setDefaultLayout(projectID, a.enumeration<SectionKind>("kind"),
                    a.optionalRecord<SectionLayout>("layout"), a.flag("applyToAll", false),
                    project ? effectivePageSetup(userDefaults, *project) : PageSetup {});
                return JSONValue();
            }},
        {"setWordTarget",
            [](LibraryStore& s, const Arguments& a) {
                s.library().setWordTarget(a.string("project"), a.optionalInteger("target"));
                return JSONValue();
            }},
        {"setDeadline",
            [](LibraryStore& s, const Arguments& a) {
                s.library().setDeadline(a.string("project"), a.optionalRecord<CalendarDay>("deadline"));
                return JSONValue();
            }},
        {"deleteProject",
            [](LibraryStore& s, const Arguments& a) {
                s.library().remove(a.string("project"));
                return JSONValue();
            }},
        // Sections
        {"createSection",
            [](LibraryStore& s, const Arguments& a) {
                // Missing "parent", "index" and "kind" are passed on as empty optionals for the
                // store to settle, while a missing status becomes draft here and missing blocks
                // become an empty list.
                return toJSON(s.sections().create(a.string("project"), a.optionalString("parent"),
                    a.optionalInteger("index"),
                    {a.stringOr("title", ""), a.optionalEnumeration<SectionKind>("kind"),
                        a.has("status") ? a.enumeration<SectionStatus>("status") : SectionStatus::draft,
                        a.stringOr("synopsis", ""),
                        a.has("blocks") ? a.blocks("blocks") : std::vector<Block> {}}));
            }},
        {"updateSection",
            [](LibraryStore& s, const Arguments& a) {
                s.sections().update(a.string("section"),
                    {a.optionalString("title"), a.optionalEnumeration<SectionKind>("kind"),
                        a.optionalEnumeration<SectionStatus>("status"), a.optionalString("synopsis"),
                        a.optionalString("notes")},
                    a.flag("undoable", true));
                return JSONValue();
            }},
        {"setSectionWordTarget",
            [](LibraryStore& s, const Arguments& a) {
                s.sections().setWordTarget(a.string("section"), a.optionalInteger("target"));
                return JSONValue();
            }},
        {"setShowTitle",
            [](LibraryStore& s, const Arguments& a) {
                s.sections().setShowTitle(a.string("section"), a.optionalFlag("show"));
                return JSONValue();
            }},
        {"moveSection",
            [](LibraryStore& s, const Arguments& a) {
                s.sections().move(
                    a.string("section"), a.optionalString("parent"), a.optionalInteger("index"));
                return JSONValue();
            }},
        {"deleteSection",
            [](LibraryStore& s, const Arguments& a) {
                // The value returned by the removal is printed, and later steps can refer to it.
                return toJSON(s.sections().remove(a.string("section")));
            }},
        // Blocks
        {"insertBlocks",
            [](LibraryStore& s, const Arguments& a) {
                // Returns the blocks as the store inserted them, so the script learns their
                // identifiers.
                return listJSON(
                    s.blocks().insert(a.blocks("blocks"), a.string("section"), a.optionalInteger("index")));
            }},
        {"insertBlocksAfter",
            [](LibraryStore& s, const Arguments& a) {
                return listJSON(s.blocks().insertAfter(a.blocks("blocks"), a.string("block")));
            }},
        {"updateBlock",
            [](LibraryStore& s, const Arguments& a) {
                // The change can be undone unless the step says "undoable": false.
                s.blocks().update(a.string("block"), a.optionalString("text"),
                    a.optionalEnumeration<BlockKind>("kind"), a.flag("undoable", true));
                return JSONValue();
            }},
        {"setBlockText",
            [](LibraryStore& s, const Arguments& a) {
                s.blocks().setText(a.string("block"), a.string("text"));
                return JSONValue();
            }},
        {"splitBlock",
            [](LibraryStore& s, const Arguments& a) {
                return toJSON(s.blocks().split(
                    a.string("block"), a.integer("offset"), a.optionalEnumeration<BlockKind>("kind")));
            }},
        {"moveBlock",
            [](LibraryStore& s, const Arguments& a) {
                s.blocks().move(a.string("block"), a.optionalString("section"), a.optionalInteger("index"));
                return JSONValue();
            }},
        {"deleteBlock",
            [](LibraryStore& s, const Arguments& a) {
                s.blocks().remove(a.string("block"), a.flag("backup", false));
                return JSONValue();
            }},
        {"insertIllustration",
            [](LibraryStore& s, const Arguments& a) {
                // bytes owns the picture and view only points into it, so both must last until
                // insertIllustration returns. Keeping view optional tells a step without a picture
                // from one whose file is empty.
                std::optional<std::vector<std::uint8_t>> bytes;
                if (a.has("picture"))
                    bytes = a.pictureBytes("picture");
                std::optional<std::span<const std::uint8_t>> view;
                if (bytes)
                    view = std::span<const std::uint8_t>(*bytes);
                return toJSON(s.blocks().insertIllustration(a.stringOr("brief", ""), view,
                    a.optionalEnumeration<PictureShape>("shape"), placement(a)));
            }},
        {"joinWithPrevious",
            [](LibraryStore& s, const Arguments& a) {
                // With no point returned the step's result is empty; otherwise it names the block
                // and the offset in it, which a later splitBlock can use by reference.
                const auto point = s.blocks().joinWithPrevious(a.string("block"));
                if (!point)
                    return JSONValue();
                return JSONValue(Object {{"blockID", point->blockID}, {"offset", point->offset}});
            }},
        // Story bible
        {"createEntry",
            [](LibraryStore& s, const Arguments& a) {
                return toJSON(s.entries().create(a.string("project"), a.entryFields()));
            }},
        {"updateEntry",
            [](LibraryStore& s, const Arguments& a) {
                // Reading the step as an entry fills in the fields it does not mention. The loop
                // below therefore goes by the keys really given, so that those filled-in values
                // are not written over the stored entry. The keys "op" and "entry" go through
                // setFrom as well.
                const auto fields = a.entryFields();
                EntryUpdate update;
                for (const auto& [key, value] : a.arguments())
                    update.setFrom(key, fields);
                s.entries().update(a.string("entry"), std::move(update), a.flag("undoable", true));
                return JSONValue();
            }},
        {"deleteEntry",
            [](LibraryStore& s, const Arguments& a) {
                s.entries().remove(a.string("entry"));
                return JSONValue();
            }},
        {"setEntryLinked",
            [](LibraryStore& s, const Arguments& a) {
                // Leaving out "linked" makes the link; removing it takes an explicit false.
                s.entries().setLinked(a.string("entry"), a.string("section"), a.flag("linked", true));
                return JSONValue();
            }},
        {"linkEntry",
            [](LibraryStore& s, const Arguments& a) {
                s.entries().link(a.string("entry"), a.strings("sections"));
                return JSONValue();
            }},
        {"setLinkDismissed",
            [](LibraryStore& s, const Arguments& a) {
                s.entries().setLinkDismissed(
                    a.string("entry"), a.string("section"), a.flag("dismissed", true));
                return JSONValue();
            }},
        {"relateEntries",
            [](LibraryStore& s, const Arguments& a) {
                return toJSON(
                    s.entries().relate(a.string("entry"), a.string("target"), a.stringOr("label", "")));
            }},
        {"addEntryImage",
            [](LibraryStore& s, const Arguments& a) {
                const auto path = a.string("picture");
                const auto dot = path.rfind('.');
                // An explicit "extension" wins. Otherwise it is what follows the last dot of the
                // path, so "map.old.png" gives "png", and a path without a dot gives an empty
                // extension.
                const auto extension
                    = a.stringOr("extension", dot == std::string::npos ? "" : path.substr(dot + 1));
                return toJSON(s.entries().addImage(
                    a.string("entry"), a.pictureBytes("picture"), extension, a.stringOr("caption", "")));
            }},
        // Pictures
        {"setBlockPicture",
            [](LibraryStore& s, const Arguments& a) {
                return JSONValue(s.pictures().set(a.string("block"), a.pictureBytes("picture")));
            }},
        {"removeBlockPicture",
            [](LibraryStore& s, const Arguments& a) {
                s.pictures().remove(a.string("block"));
                return JSONValue();
            }},
        {"setPictureShape",
            [](LibraryStore& s, const Arguments& a) {
                s.pictures().setShape(a.string("block"), a.optionalEnumeration<PictureShape>("shape"));
                return JSONValue();
            }},
        // Review
        {"addSuggestion",
            [](LibraryStore& s, const Arguments& a) {
                // Unlike the author and the rationale, "originalText" has no default here: when
                // missing, it reaches the store as an empty optional.
                return toJSON(s.review().addSuggestion(a.string("block"), a.stringOr("author", "You"),
                    a.string("proposedText"), a.stringOr("rationale", ""), a.optionalString("originalText")));
            }},
        {"addComment",
            [](LibraryStore& s, const Arguments& a) {
                return toJSON(
                    s.review().addComment(a.string("block"), a.stringOr("author", "You"), a.string("text")));
            }},
        {"setCommentResolved",
            [](LibraryStore& s, const Arguments& a) {
                s.review().setCommentResolved(a.string("comment"), a.flag("resolved", true));
                return JSONValue();
            }},
        {"deleteComment",
            [](LibraryStore& s, const Arguments& a) {
                s.review().deleteComment(a.string("comment"));
                return JSONValue();
            }},
        {"acceptSuggestion",
            [](LibraryStore& s, const Arguments& a) {
                s.review().accept(a.string("suggestion"), a.flag("force", false));
                return JSONValue();
            }},
        {"rejectSuggestion",
            [](LibraryStore& s, const Arguments& a) {
                s.review().reject(a.string("suggestion"));
                return JSONValue();
            }},
        {"acceptAllSuggestions",
            [](LibraryStore& s, const Arguments& a) {
                // Subsections are left out unless asked for. The two counts are the step's result,
                // so a script shows how many suggestions were passed over.
                const auto counts
                    = s.review().acceptAll(a.string("section"), a.flag("includeSubsections", false));
                return JSONValue(Object {{"accepted", counts.accepted}, {"skipped", counts.skipped}});
            }},
    };
    return table;
}

Array readScript(const std::string& path)
{
    try {
        // Not const, so that the list of steps can be moved out instead of copied.
        auto script = JSONValue::parse(readFile(path));
        if (auto* steps = script.arrayValue())
            return std::move(*steps);
    } catch (const JSONValue::ParseError& error) {
        throw BadArgument(path + " is not JSON: " + error.what());
    }
    // Reached when the file is valid JSON but its outermost value is not a list.
    throw BadArgument(path + " must hold a list of steps.");
}

int run(std::span<char*> arguments)
{
    const std::string library = arguments[0];
    // The script is read before the library is opened, so one that does not parse ends the run
    // before any store exists.
    const auto steps = readScript(arguments[1]);

    // Declared before the undo manager and the store, which are built on it, so that it is
    // destroyed after them.
    ManualMainQueue queue;
    auto undo = std::make_shared<UndoManager>(queue);
    LibraryStore store(queue, ProjectStorage(library));
    store.setUndoManager(undo);
    // A load error gets a line of its own ahead of the steps, and the steps still run.
    if (store.loadError())
        std::cout << JSONValue(Object {{"op", "open"}, {"error", *store.loadError()}}).compactText() << '\n';

    std::vector<JSONValue> results;
    for (const auto& step : steps) {
        // Both are declared outside the try block because they are used after it, whether or not
        // the step worked.
        Object line;
        JSONValue result;
        try {
            const auto* fields = step.objectValue();
            // The order of these tests matters: the pointer is checked before it is used, and
            // contains comes before at, which would throw an exception not caught here.
            if (!fields || !fields->contains("op") || !fields->at("op").stringValue())
                throw BadArgument("Each step is an object naming its operation in \"op\".");
            const auto name = *fields->at("op").stringValue();
            // Set before the references are resolved, so that a step with a bad reference still
            // prints the name of its operation.
            line["op"] = name;
            const auto resolvedStep = resolved(step, results);
            // The step was shown to be an object above, and resolving an object gives an object,
            // so this pointer is not null.
            const Arguments args(*resolvedStep.objectValue());
            // Each step is one task of the main queue, so it is one undo step, as a command is.
            queue.post([&] {
                // Errors are caught inside the task and turned into text for the step's line, so
                // these types do not travel through the queue.
                try {
                    if (name == "undo")
                        undo->undo();
                    else if (name == "redo")
                        undo->redo();
                    else if (name == "flush")
                        store.flushDirty();
                    else if (auto operation = operations().find(name); operation != operations().end())
                        result = operation->second(store, args);
                    else
                        throw BadArgument("There is no operation \"" + name + "\".");
                    // Reached only when the operation threw nothing, so a line holds either
                    // "result" or "error". The value is copied because it is also kept for later
                    // steps.
                    line["result"] = result;
                } catch (const StoreError& error) {
                    line["error"] = error.message();
                } catch (const FileError& error) {
                    line["error"] = error.message();
                } catch (const JSONRecordError& error) {
                    line["error"] = error.message();
                } catch (const BadArgument& error) {
                    line["error"] = std::string(error.what());
                }
            });
            // The task holds references to this iteration's variables, so it has to run before
            // they go out of scope. It also makes the result ready for the next step.
            queue.runPending();
        } catch (const BadArgument& error) {
            // Catches what goes wrong before the task is posted: a step of the wrong shape or a
            // reference that leads nowhere. The script then continues with the next step.
            line["error"] = std::string(error.what());
        }
        // A failed step adds its empty result too, which keeps positions and step numbers equal:
        // if step 1 fails, "$2" still means step 2.
        results.push_back(result);
        std::cout << JSONValue(std::move(line)).compactText() << '\n';
    }

    // Flushes first, so that the storage error printed below also covers edits the script did not
    // flush itself.
    store.flushDirty();
    std::cout << JSONValue(
        Object {{"op", "flush"}, {"storageError", JSONValue::optionalString(store.storageError())}})
                     .compactText()
              << '\n';
    // Failed steps do not change the exit status; they show only as "error" in the printed lines.
    return 0;
}

} // namespace

int store(std::span<char*> arguments)
{
    // Only bad input from outside the steps, such as an unreadable script format, gets this far
    // and gives status 1.
    return reportingBadInput(run, arguments);
}

} // namespace vellory::devtool

/*
 * Defines the project tools: tools() builds the catalogue that binds a name, texts and parameters
 * to a private member function, and those functions answer the calls. A call's arguments are read
 * and checked first, then the store is read or changed, and the reply is built as a JSON object or
 * array. The target and deadline rules shared by creating and updating a project sit in one
 * parser, and the progress rendering is shared by get_project and get_progress. Both writing tools
 * finish their checks before touching the library, so a refused call leaves it as it was.
 */
#include "mcp/tools/ProjectTools.h"

#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/PageArguments.h"
#include "mcp/tools/PageRenderings.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "mcp/tools/ToolRenderings.h"
#include "mcp/tools/internal/ProjectCounts.h"
#include "model/records/ProjectTemplate.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/Joined.h"
#include "platform/text/Text.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"

#include <algorithm>

namespace vellory {

// The counts sit behind a shared pointer, so the const handlers can still call its changing
// methods, and copies of this object go on using the same counts.
ProjectTools::ProjectTools(const ToolKit& kit)
    : ToolKit(kit)
    , counts_(std::make_shared<ProjectCounts>())
{
}

namespace {

using Object = JSONValue::Object;

// Shared by create_project and update_project, as both read the argument through
// parseTargetAndDeadline. The meaning given to 0 here has to stay in step with that function.
constexpr const char* wordTargetDescription
    = "How many words the whole project should come to. 0 removes the target.";
// The removal rule stated here is carried out in parseTargetAndDeadline, which also takes text of
// nothing but whitespace as empty.
constexpr const char* deadlineDescription
    = "The day it should be finished by, as YYYY-MM-DD. An empty string removes the deadline.";

// The fields update_project changes, in the order "updated" lists them.
constexpr std::string_view updatableFields[] = {"title", "author", "kind", "language", "synopsis",
    "style_guide", "art_direction", "picture_style", "picture_shape", "pictures", "word_target", "deadline"};

// Both ends are allowed, so 1 and 365 pass while 0 and 366 are refused. The same limits are
// written out in the days parameter's text and in getProgress's error message, so change all three
// together.
constexpr ClosedRange<std::int64_t> progressDays {1, 365};

// The dates in a progress result (today, deadline, projected finish and history) all pass through
// here, which keeps them in one format.
JSONValue day(const CalendarDay& day)
{
    return day.description();
}

// A word target or deadline a call passes: absent when not given; given as none to remove it.
struct TargetAndDeadline {
    // The outer optional says whether the argument was passed, the inner one what it asks for.
    // With no word_target the outer is empty and the stored target stays; with 0 the outer holds
    // an empty inner, which removes it; with 50000 both are filled.
    std::optional<std::optional<std::int64_t>> wordTarget {};
    // Nested in the same way: an outer value holding an empty inner one means the deadline is to
    // be removed, not that it was left out.
    std::optional<std::optional<CalendarDay>> deadline {};
};

// The word target is read first, so its refusal wins when both are wrong.
TargetAndDeadline parseTargetAndDeadline(const ToolArguments& arguments)
{
    TargetAndDeadline parsed;
    if (const JSONValue* target = arguments.value("word_target")) {
        // A value that can't be read as an integer gives no number here and is refused together
        // with negative ones, so what goes on is 0 or more.
        const std::optional<std::int64_t> words = target->intValue();
        if (!words || *words < 0)
            throw ToolError::invalidArguments(
                "word_target must be a whole number of words, or 0 to remove the target.");
        // The conditional yields an optional integer, and assigning that fills the outer optional
        // even when the inner one is empty. Assigning std::nullopt directly would empty the outer
        // one, and a request to remove the target would then read as no request at all.
        parsed.wordTarget = *words == 0 ? std::nullopt : words;
    }
    if (const JSONValue* deadline = arguments.value("deadline")) {
        const std::string* text = deadline->stringValue();
        // A value that isn't a string leaves text null, and trimmed is then an empty view. That
        // makes it look like an empty string, which is why the check below tests text separately.
        // The view points into the argument's own string and is used only while that is alive.
        const std::string_view trimmed = text ? text::trimWhitespace(*text) : std::string_view();
        std::optional<CalendarDay> day;
        if (text && !trimmed.empty())
            day = CalendarDay::parse(trimmed);
        // Three outcomes: a value that isn't a string is refused, text that is left after trimming
        // but doesn't parse is refused, and empty or blank text passes with day still unset.
        if (!text || (!trimmed.empty() && !day))
            throw ToolError::invalidArguments(
                "deadline must be a date as YYYY-MM-DD, such as 2027-03-31, or an "
                "empty string to remove it.");
        // As with the target, this fills the outer optional whether or not day holds a date, so
        // blank text is stored as a request to remove the deadline.
        parsed.deadline = day;
    }
    return parsed;
}

// The fields of update_project, each only when its argument has the JSON type named; the argument
// checks refuse any other type before this runs.
// What an update_project call changes, as the store's update of the project.
ProjectUpdate projectUpdate(const ToolArguments& arguments, const TargetAndDeadline& targetAndDeadline)
{
    // Copies the argument when it was passed and gives nothing otherwise, so fields left out stay
    // unset in the update. An empty string counts as passed: a synopsis of "" goes through as a
    // new, empty synopsis.
    const auto given = [&](std::string_view name) -> std::optional<std::string> {
        if (const std::string* text = arguments.string(name))
            return *text;
        return std::nullopt;
    };
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new field has to go in at its declared place. The picture style is set afterwards because it
    // needs trimming first, and is left unset when the argument is missing.
    ProjectUpdate update {
        .title = given("title"),
        .author = given("author"),
        .kind = arguments.choice<ProjectKind>("kind"),
        .language = given("language"),
        .synopsis = given("synopsis"),
        .styleGuide = given("style_guide"),
        .artDirection = {
            .notes = given("art_direction"),
            .shape = arguments.choice<PictureShape>("picture_shape"),
            // Recorded as the author's choice; this tool never hands the decision back to the kind.
            .pictures = arguments.boolean("pictures"),
        },
        .wordTarget = targetAndDeadline.wordTarget,
        .deadline = targetAndDeadline.deadline,
    };
    // An empty style removes it.
    if (const std::string* style = arguments.string("picture_style"))
        update.artDirection.style = std::string(text::trimWhitespace(*style));
    return update;
}

} // namespace

// The texts repeat defaults and limits that live in the handlers, such as 14 days of history, 16
// pages, 40 words a page and 3 articles; a change to one needs the same change in the other.
// Parameters built with Param::optional may be left out, which leaves title as the one
// create_project has to be given. The fields offered by update_project must also match
// updatableFields and projectUpdate, or a client could pass one that is neither reported nor
// applied.
std::vector<Tool> ProjectTools::tools() const
{
    return {
        Tool {
            .name = "list_projects",
            .summary = "List every project with its ID, kind and word count.",
            .description = "List every project in the library with its ID, title, kind, word count and when it last "
                           "changed. Also says which one is open in the app.",
            .group = Tool::Group::project,
            .readOnly = true,
            .handler = handler(*this, &ProjectTools::listProjects),
        },
        Tool {
            .name = "get_editor_context",
            .summary = "What the author has open right now: project and section.",
            .description = "What the author has open in the app right now: the project, and the section or "
                           "story-bible entry on screen. Use this to resolve \"this chapter\" or \"here\". Fields "
                           "are null when nothing is open.",
            .group = Tool::Group::project,
            .readOnly = true,
            .handler = handler(*this, &ProjectTools::getEditorContext),
        },
        Tool {
            .name = "get_project",
            .summary = "Metadata, style guide and the full outline with IDs, statuses and word counts.",
            .description = "A project's metadata, style guide and full outline: every section with its ID, kind, "
                           "status, word count, synopsis, linked story-bible entries and open review counts, nested "
                           "as in the book. Also lists the story-bible entries by name, and where the project "
                           "stands against its word target and deadline. Read this first to plan work without "
                           "reading the whole manuscript. Follow the style guide in anything you write. `pictures` "
                           "says whether the book has pictures at all: when it is false, none are wanted, so do not "
                           "add illustration blocks or briefs, set images, or suggest pictures, unless the author "
                           "asks you to. `pictures_set_by_author` is true when the author chose this on the "
                           "Overview page rather than leaving it to the project's kind. `art_direction` is how "
                           "every picture in the project should look; an illustration brief says only what its own "
                           "picture shows. `page` is the book's page that PDF export lays out on (set_page_setup).",
            .group = Tool::Group::project,
            .readOnly = true,
            .params = {ArgumentRules::projectIDParam()},
            .handler = handler(*this, &ProjectTools::getProject),
        },
        Tool {
            .name = "create_project",
            .summary = "Create a project of a given kind, empty or with a starting structure.",
            .description = "Create a project. The kind sets what new top-level sections are called (chapters for a "
                           "novel, pages for a children's book, articles for a magazine). With starting_structure, "
                           "it starts like one made in the app: a novel gets Part One with a chapter and a scene; "
                           "non-fiction a chapter with a section; a children's book a run of pages or spreads, "
                           "each with a text block, an illustration brief and a word target; a magazine articles "
                           "with a standfirst, body and pull quote; a collection a first story. The style guide "
                           "then starts with prompts for the author to fill in unless you pass style_guide.",
            .group = Tool::Group::project,
            .params = {
                {"title", ParamType::string(), "The project's title."},
                Param::optional("kind", ParamType::enumeration(ParameterValues::projectKindValues()), "What is being written. Default novel."),
                Param::optional("author", ParamType::string(), "Author name."),
                Param::optional("language", ParamType::string(), "BCP 47 language code. Default en."),
                Param::optional("synopsis", ParamType::string(), "What the book is about, in a paragraph."),
                Param::optional("style_guide", ParamType::string(),
                    "Voice, tense, audience and house rules for anyone writing in this project."),
                Param::optional("starting_structure", ParamType::boolean(),
                    "Start with the kind's usual sections instead of none. Default false."),
                Param::optional("page_count", ParamType::integer(),
                    "Children's books with starting_structure: how many pages or spreads, 1 to 64. Default 16."),
                Param::optional("page_unit", ParamType::enumeration(ParameterValues::valuePair("page", "spread")),
                    "Children's books: page or spread. Default spread."),
                Param::optional("words_per_page", ParamType::integer(),
                    "Children's books: the word target on each page or spread. 0 for none. Default 40."),
                Param::optional("article_count", ParamType::integer(),
                    "Magazines with starting_structure: how many articles, 1 to 30. Default 3."),
                Param::optional("word_target", ParamType::integer(), wordTargetDescription),
                Param::optional("deadline", ParamType::string(), deadlineDescription),
            },
            .handler = handler(*this, &ProjectTools::createProject),
        },
        Tool {
            .name = "update_project",
            .summary = "Change title, author, synopsis, style guide, art direction, pictures, word target or "
                       "deadline.",
            .description = "Change a project's title, author, kind, language, synopsis, style guide, art direction, "
                           "whether it has pictures, word target or deadline. Only the fields you pass change. The "
                           "art direction is where the look of the project's pictures is written, once, for all of "
                           "them: medium, palette, line, light, how recurring characters are drawn. Keep it out of "
                           "the illustration briefs.",
            .group = Tool::Group::project,
            .params = {
                ArgumentRules::projectIDParam(),
                Param::optional("title", ParamType::string(), "New title."),
                Param::optional("author", ParamType::string(), "New author name."),
                Param::optional("kind", ParamType::enumeration(ParameterValues::projectKindValues()), "New kind."),
                Param::optional("language", ParamType::string(), "New BCP 47 language code."),
                Param::optional("synopsis", ParamType::string(), "New synopsis. Replaces the old one."),
                Param::optional("style_guide", ParamType::string(),
                    "New style guide. Replaces the old one, so include anything worth keeping."),
                Param::optional("art_direction", ParamType::string(),
                    "How every picture should look, in words. Replaces the old notes, so include anything "
                    "worth keeping."),
                Param::optional("picture_style", ParamType::string(),
                    "A base style ID for generated pictures, such as watercolour or line_art. Empty for none."),
                Param::optional("picture_shape", ParamType::enumeration(ParameterValues::pictureShapeValues()),
                    "The shape every picture is drawn in."),
                Param::optional("pictures", ParamType::boolean(),
                    "Whether the book has pictures. False tells every model that none are wanted, and "
                    "illustration blocks can no longer be added. Change it only when the author says so."),
                Param::optional("word_target", ParamType::integer(), wordTargetDescription),
                Param::optional("deadline", ParamType::string(), deadlineDescription),
            },
            .handler = handler(*this, &ProjectTools::updateProject),
        },
        Tool {
            .name = "get_progress",
            .summary = "Words against the target and deadline, today's words and the last days' history.",
            .description = "How the project is going: its word count against the word target, days left to the "
                           "deadline, the words a day needed to make it (worked out from the start of today, so it "
                           "holds still while the author writes), words written today, the average over the last "
                           "7 days and the day the target is reached at that pace. history has one entry per day, "
                           "oldest first: net words that day (words cut count against it) and the total at its "
                           "end. Days are in the author's calendar, as YYYY-MM-DD.",
            .group = Tool::Group::project,
            .readOnly = true,
            .params = {
                ArgumentRules::projectIDParam(),
                Param::optional("days", ParamType::integer(),
                    "How many days of history, today included, 1 to 365. Default 14."),
            },
            .handler = handler(*this, &ProjectTools::getProgress),
        },
    };
}

// The "open" key is added only for the open project and is never written as false, so a client has
// to read its absence as not open.
JSONValue ProjectTools::projectListEntry(const Project& project, bool open) const
{
    // Words and sections both come from one lookup in the shared counts, where getProject asks the
    // project itself for its word count.
    const ProjectCounts::Counts counts = counts_->of(project);
    Object entry {
        {"id", project.id},
        {"title", project.displayTitle()},
        {"kind", rawValue(project.kind)},
        {"words", counts.words},
        {"sections", counts.sections},
        {"updated_at", ToolRenderings::instantJSON(project.updatedAt)},
    };
    if (open)
        entry.emplace("open", true);
    return entry;
}

// Notes and shape are always present, even when the notes are empty. The style key is left out
// when none is set, rather than sent as null.
JSONValue ProjectTools::artDirectionJSON(const ArtDirection& artDirection)
{
    Object art {{"notes", artDirection.notes}, {"shape", rawValue(artDirection.shape)}};
    if (artDirection.style)
        art.emplace("style", *artDirection.style);
    return art;
}

// Keys that depend on a target, a deadline or a computed answer are left out when there is none,
// so a client must not expect a fixed set. The result is always an object, and getProgress relies
// on that to add the project's ID.
JSONValue ProjectTools::progressJSON(const ProgressReport& report, bool withHistory)
{
    Object progress {
        {"today", day(report.today)},
        {"words", report.words},
        {"words_today", report.wordsToday()},
    };
    // The percentage multiplies before it divides, as 29 / 100 in integers would already be 0.
    // Words are first held between 0 and the target, so 120 words of 100 read as 100, and 2 of 3
    // give 66, rounded down. The test for a target of at least 1 prevents a division by zero and
    // keeps the clamp's upper bound from falling below its lower one.
    if (report.target) {
        progress.emplace("word_target", *report.target);
        progress.emplace("words_remaining", report.remaining());
        // In whole numbers, so 29 of 100 words reads 29 and never 28.999….
        if (*report.target >= 1)
            progress.emplace("percent_done",
                std::clamp<std::int64_t>(report.words, 0, *report.target) * 100 / *report.target);
    }
    // Dereferencing daysLeft() relies on the report having a deadline, so it must stay inside this
    // test. Once the day has passed the count is held at 0 instead of going negative;
    // past_deadline is what then tells a missed deadline from one that falls today.
    if (report.deadline) {
        progress.emplace("deadline", day(*report.deadline));
        progress.emplace("days_left", std::max<std::int64_t>(*report.daysLeft(), 0));
        if (report.isPastDeadline())
            progress.emplace("past_deadline", true);
    }
    if (const auto needed = report.wordsPerDayNeeded())
        progress.emplace("words_per_day_needed", *needed);
    // The average and projected finish go with the history, so get_project's short form carries
    // none of the three.
    if (withHistory) {
        progress.emplace("average_words_per_day", report.recentAverage);
        if (const auto finish = report.projectedFinish())
            progress.emplace("projected_finish", day(*finish));
        // Days keep the order the report holds them in; nothing is sorted here, so the
        // oldest-first order promised to clients has to come from the report.
        JSONValue::Array history;
        for (const ProgressReport::Day& entry : report.history)
            history.emplace_back(
                Object {{"date", day(entry.day)}, {"net_words", entry.net}, {"words", entry.words}});
        progress.emplace("history", std::move(history));
    }
    return progress;
}

ToolResult ProjectTools::listProjects(const ToolArguments&, const ToolContext&) const
{
    // Empty when no project is open. The loop tests that before comparing IDs, and no entry is
    // then marked as open.
    const auto& focused = focus().projectID;
    JSONValue::Array projects;
    for (const Project& project : store().projects())
        projects.push_back(projectListEntry(project, focused && *focused == project.id));
    // Runs after the loop, once the entries have their counts, and passes the projects that exist
    // now, so that counts for others need not be kept.
    counts_->keepOnly(store().projects());
    return ToolResult::json(std::move(projects));
}

ToolResult ProjectTools::getEditorContext(const ToolArguments&, const ToolContext&) const
{
    // All three keys start as null, so they are in the reply whatever is open. Later steps assign
    // through the subscript, which replaces the null already there.
    Object context {{"project", nullptr}, {"section", nullptr}, {"entry", nullptr}};
    const auto project = store().findProject(focus().projectID);
    // A section or entry is only looked up inside the open project. When no project is found, all
    // three stay null even if the focus still names a section.
    if (!project)
        return ToolResult::json(std::move(context));
    context["project"]
        = Object {{"id", project->id}, {"title", project->displayTitle()}, {"kind", rawValue(project->kind)}};
    // The ID is looked up in the project's current tree, so one that no longer matches a section
    // leaves the null in place instead of failing the call. The parent's ID is added only when one
    // is found.
    if (const auto& sectionID = focus().sectionID) {
        if (const auto section = findSectionInTree(project->sections, *sectionID)) {
            Object shown {
                {"id", section->id},
                {"title", section->displayTitle()},
                {"kind", rawValue(section->kind)},
                {"status", rawValue(section->status)},
                {"words", section->wordCount()},
                {"blocks", static_cast<std::int64_t>(section->blocks.size())},
            };
            if (auto parent = parentID(*project, section->id))
                shown.emplace("parent_id", std::move(*parent));
            context["section"] = std::move(shown);
        }
    }
    // Tested separately from the section, so neither lookup depends on the other, and an ID that
    // finds nothing leaves null here too.
    if (const auto& entryID = focus().entryID) {
        if (const auto entry = findEntry(*project, *entryID))
            context["entry"]
                = Object {{"id", entry->id}, {"kind", rawValue(entry->kind)}, {"name", entry->displayName()}};
    }
    return ToolResult::json(std::move(context));
}

ToolResult ProjectTools::getProject(const ToolArguments& arguments, const ToolContext&) const
{
    // The this-> is needed: the new variable's name is already in scope within its own initialiser
    // and would hide the member function.
    const Project project = this->project(arguments);
    JSONValue::Array outline;
    for (const Section& section : project.sections)
        outline.push_back(ToolRenderings::outlineJSON(section));
    JSONValue::Array entries;
    for (const CodexEntry& entry : project.entries) {
        // An entry with no name is listed as "Untitled " followed by its kind's raw value, so
        // clients get something to show beside the ID.
        const std::string name
            = entry.name.empty() ? "Untitled " + std::string(rawValue(entry.kind)) : entry.name;
        entries.emplace_back(Object {{"id", entry.id}, {"kind", rawValue(entry.kind)}, {"name", name}});
    }
    // "pictures" is the setting in effect, while "pictures_set_by_author" only says whether a
    // choice is stored: a stored false gives false for the first and true for the second. The page
    // is likewise the one in effect. The report covers 14 days, but its history isn't rendered
    // here.
    Object rendered {
        {"id", project.id},
        {"title", project.displayTitle()},
        {"author", project.author},
        {"kind", rawValue(project.kind)},
        {"language", project.language},
        {"synopsis", project.synopsis},
        {"style_guide", project.styleGuide},
        {"pictures", project.picturesEnabled()},
        {"pictures_set_by_author", project.artDirection.pictures.has_value()},
        {"art_direction", artDirectionJSON(project.artDirection)},
        {"page", PageRenderings::pageSetupJSON(PageArguments::effectivePageSetup(project))},
        {"words", project.wordCount()},
        {"open_comments", project.openCommentCount()},
        {"pending_suggestions", project.pendingSuggestionCount()},
        {"progress", progressJSON(ProgressReport::build(project, store().today(), 14), false)},
    };
    // Added after the braces because an initialiser list copies its elements; this way the two
    // arrays, which grow with the book, are moved in.
    rendered.emplace("outline", std::move(outline));
    rendered.emplace("entries", std::move(entries));
    return ToolResult::json(std::move(rendered));
}

ToolResult ProjectTools::createProject(const ToolArguments& arguments, const ToolContext&) const
{
    const ProjectKind kind = arguments.choice<ProjectKind>("kind").value_or(ProjectKind::novel);
    std::string title = arguments.nonEmptyString("title");
    // Must come before the project is added to the library: a bad word target or deadline throws
    // here, and no half-made project is left behind.
    const TargetAndDeadline targetAndDeadline = parseTargetAndDeadline(arguments);
    // These point at strings held by the arguments, and null means not passed. The author then
    // falls back to an empty string and the language to "en".
    const std::string* author = arguments.string("author");
    const std::string* language = arguments.string("language");

    const bool startingStructure = arguments.isTrue("starting_structure");
    // The page and article settings are filled in whatever the kind and whether or not a structure
    // was asked for. The fallback numbers are the defaults quoted to clients in tools().
    const ProjectTemplate projectTemplate {
        .kind = kind,
        .includeStructure = startingStructure,
        .pageCount = arguments.integer("page_count").value_or(16),
        .pageUnit = arguments.choice<ProjectTemplate::PageUnit>("page_unit")
                        .value_or(ProjectTemplate::PageUnit::spread),
        .wordsPerPage = arguments.integer("words_per_page").value_or(40),
        .articleCount = arguments.integer("article_count").value_or(3),
    };
    Project made = projectTemplate.makeProject(
        std::move(title), author ? *author : std::string(), language ? *language : std::string("en"));
    // The template is used even for an empty project, so its style guide and page setup are taken
    // out again here. A style_guide argument isn't lost, as it is applied after the project has
    // been added.
    if (!startingStructure) {
        made.styleGuide.clear();
        made.page.reset();
    }
    // Copied before made is moved into the library, since its members can't be relied on
    // afterwards.
    const std::string id = made.id;
    const Project added = store().library().add(std::move(made));

    // Without action names: undoing "New Project" takes the whole new project away.
    const std::string* synopsis = arguments.string("synopsis");
    const std::string* styleGuide = arguments.string("style_guide");
    // This asks whether an argument was passed, not whether it has content: an empty synopsis or a
    // word_target of 0 still leads to an update. With none of the four passed, the second store
    // call is skipped.
    if (synopsis || styleGuide || targetAndDeadline.wordTarget || targetAndDeadline.deadline) {
        // Fields left unset here don't take part in the update, so the title, kind and language
        // given to the template stay as they are.
        ProjectUpdate update {
            .wordTarget = targetAndDeadline.wordTarget, .deadline = targetAndDeadline.deadline};
        if (synopsis)
            update.synopsis = *synopsis;
        if (styleGuide)
            update.styleGuide = *styleGuide;
        store().library().update(id, std::move(update), false);
    }

    // Looked up again because added was returned before the update above. It still serves as the
    // fallback if the lookup finds nothing, so the caller gets an outline and the new ID either
    // way.
    const Project project = findProject(id).value_or(added);
    JSONValue::Array outline;
    for (const Section& section : project.sections)
        outline.push_back(ToolRenderings::outlineJSON(section));
    Object result {{"project_id", id}};
    result.emplace("outline", std::move(outline));
    return ToolResult::json(std::move(result));
}

ToolResult ProjectTools::updateProject(const ToolArguments& arguments, const ToolContext&) const
{
    const Project project = this->project(arguments);
    JSONValue::Array updated;
    // Walks the table rather than the arguments, so a call passing deadline and then title reports
    // title first. What is listed is what was passed, even if the new value equals the old one. A
    // name added to the table must also be handled in projectUpdate, or it would be reported as
    // updated without being changed.
    for (const std::string_view field : updatableFields) {
        if (arguments.has(field))
            updated.emplace_back(field);
    }
    // A call with only a project ID is refused here, before the store is asked to update anything.
    // The message is built from the same table, so it names the accepted fields.
    if (updated.empty())
        throw ToolError::invalidArguments(
            "Nothing to change. Pass at least one of " + joined(updatableFields, ", ") + ".");
    // Throws before the store call below, so a bad deadline sent along with a good title changes
    // neither.
    const TargetAndDeadline targetAndDeadline = parseTargetAndDeadline(arguments);
    // The fields go to the store in a single update. The last argument is true here and false in
    // createProject, whose follow-up update belongs to the creation.
    store().library().update(project.id, projectUpdate(arguments, targetAndDeadline), true);
    return ToolResult::json(Object {{"project_id", project.id}, {"updated", std::move(updated)}});
}

ToolResult ProjectTools::getProgress(const ToolArguments& arguments, const ToolContext&) const
{
    const Project project = this->project(arguments);
    const std::int64_t days = arguments.integer("days").value_or(14);
    // Checked before the report is built, so the number of days passed on is from 1 to 365. The
    // default of 14 lies within that range.
    if (!progressDays.contains(days))
        throw ToolError::invalidArguments("days must be from 1 to 365.");
    JSONValue progress = progressJSON(ProgressReport::build(project, store().today(), days), true);
    // The pointer can be used without a check because progressJSON always returns an object. The
    // ID is added here as get_project, which shares that rendering, already gives it at the top
    // level.
    progress.objectValue()->emplace("project_id", project.id);
    return ToolResult::json(std::move(progress));
}

} // namespace vellory

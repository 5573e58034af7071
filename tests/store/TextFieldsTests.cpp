/*
 * Checks how a text is set in a project through a TypedField, which pairs a field's name with the
 * identifier of its object and, for beats and relations, of the item inside it. The first tests
 * call set directly and look at the replaced text it returns, the notices sent and the projects
 * marked dirty. The last goes through typing() instead, the path that adds undo steps. The sample
 * project, its store and the undo manager come from the fixture.
 */
#include "model/tree/ProjectTree.h"
#include "store/OperationsFixture.h"
#include "store/TextFields.h"
#include "store/TypingPath.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

using Name = TypedField::Name;

// Gives a reference into the project passed in, so it is good for as long as that project is. The
// entry must exist, as the result of the search is dereferenced directly.
const CodexEntry& entryOf(const Project& project, std::string_view id)
{
    return *entryIn(project, id);
}

class TextFieldsTest : public OperationsTest { };

// Each field takes its text, found through the index once, and its notice names the object and
// the field, so that a view updates that text without looking at the rest of the project.
TEST_F(TextFieldsTest, everyFieldTakesItsTextAndItsNoticeNamesIt)
{
    struct Case {
        TypedField field;
        // Reads the text straight from the project, so a case does not rely on the code under test
        // to report its own result.
        std::function<std::string(const Project&)> read;
        // The slots are section, block, entry and field. A block's text names its section as well,
        // a beat or a relation is reported under its entry, and a project's own fields leave the
        // first three empty.
        ChangeScope scope;
    };
    const auto sectionTitle = [](const Project& p) { return findSection(p, "sec_scene")->title; };
    const Case cases[] = {
        {{Name::blockText, "blk_land"},
            [](const Project& p) { return std::string(findBlock(p, "blk_land")->text.str()); },
            {"sec_scene", "blk_land", std::nullopt, Name::blockText}},
        {{Name::sectionTitle, "sec_scene"}, sectionTitle,
            {"sec_scene", std::nullopt, std::nullopt, Name::sectionTitle}},
        {{Name::sectionSynopsis, "sec_one"},
            [](const Project& p) { return findSection(p, "sec_one")->synopsis; },
            {"sec_one", std::nullopt, std::nullopt, Name::sectionSynopsis}},
        {{Name::entryName, "ent_mara"}, [](const Project& p) { return entryOf(p, "ent_mara").name; },
            {std::nullopt, std::nullopt, "ent_mara", Name::entryName}},
        {{Name::entryBody, "ent_harbour"}, [](const Project& p) { return entryOf(p, "ent_harbour").body; },
            {std::nullopt, std::nullopt, "ent_harbour", Name::entryBody}},
        {{Name::beatText, "ent_plot", "bt_land"},
            [](const Project& p) { return entryOf(p, "ent_plot").beats[1].text; },
            {std::nullopt, std::nullopt, "ent_plot", Name::beatText}},
        {{Name::relationLabel, "ent_mara", "rel_harbour"},
            [](const Project& p) { return entryOf(p, "ent_mara").relations[0].label; },
            {std::nullopt, std::nullopt, "ent_mara", Name::relationLabel}},
        {{Name::projectTitle, "prj_aaaaaaaa"}, [](const Project& p) { return p.title; },
            {std::nullopt, std::nullopt, std::nullopt, Name::projectTitle}},
        {{Name::artDirectionNotes, "prj_aaaaaaaa"}, [](const Project& p) { return p.artDirection.notes; },
            {std::nullopt, std::nullopt, std::nullopt, Name::artDirectionNotes}},
    };
    // The cases share one store and their edits pile up, which works because each one writes a
    // different text and reads its starting value afresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.key());
        const auto before = c.read(project());
        // Another object looked for in between: each field has its object to find.
        store->locate("sec_elsewhere");
        // Counted after the locate above, so that its search is not charged to the set.
        const auto lookups = store->objectLookups();
        // A new recorder for each case starts empty, so comparing the whole list also shows that
        // one set sends exactly one notice.
        ChangeRecorder recorder(*store);
        const auto replaced = store->textFields().set(c.field, "Typed here");
        EXPECT_EQ(store->objectLookups() - lookups, 1u);
        EXPECT_EQ(replaced, std::optional<SharedText>(before));
        EXPECT_EQ(c.read(project()), "Typed here");
        const std::vector<StoreChange> notice {{StoreChange::Property::projects, "prj_aaaaaaaa", c.scope}};
        EXPECT_EQ(recorder.changes, notice);
        EXPECT_EQ(store->dirtyProjectIDs(), (std::set<std::string> {"prj_aaaaaaaa"})) << "typing is saved";
    }
    EXPECT_FALSE(undo->canUndo()) << "the typing path makes the steps, not the field";
}

// Covers three ways to change nothing: the object or the beat is missing, the identifier belongs
// to another kind of object, or the text is equal to the present one.
TEST_F(TextFieldsTest, aFieldThatIsGoneOrUnchangedTakesNothing)
{
    const TypedField cases[] = {
        {Name::sectionTitle, "sec_gonegone"},
        {Name::entryName, "ent_gonegone"},
        {Name::beatText, "ent_plot", "bt_gone"},
        {Name::projectTitle, "prj_zzzzzzzz"},
        // The identifier names an object of another kind than the field's.
        {Name::sectionTitle, "blk_land"},
        {Name::entryName, "sec_scene"},
        {Name::projectTitle, "ent_mara"},
        // The text the field holds already.
        {Name::entryName, "ent_harbour"},
    };
    const auto before = store->projects();
    for (const auto& field : cases) {
        SCOPED_TRACE(field.key());
        ChangeRecorder recorder(*store);
        // The harbour entry gets the name it already has; the other cases get a text that would
        // show up as a change if it landed anywhere.
        const auto text = field.objectID == "ent_harbour" ? "Saltmere Harbour" : "Typed here";
        // An empty optional means that nothing was replaced. An empty text that had been replaced
        // would still count as a value.
        EXPECT_FALSE(store->textFields().set(field, text));
        EXPECT_TRUE(recorder.changes.empty());
    }
    expectUntouched(before);
}

TEST_F(TextFieldsTest, aTypedWordTargetIsItsDigits)
{
    const TypedField target {Name::projectWordTarget, "prj_aaaaaaaa"};
    // Characters other than digits are dropped, so the comma and the word go and 12500 is left.
    store->textFields().set(target, "12,500 words");
    EXPECT_EQ(project().wordTarget, 12500);
    EXPECT_EQ(store->textFields().set(target, "12500"), std::nullopt) << "the field reads as its digits";
    EXPECT_EQ(store->textFields().set(target, "12,500"), std::nullopt) << "the same number, written otherwise";
    // A text without digits clears the target instead of being refused.
    store->textFields().set(target, "none");
    EXPECT_EQ(project().wordTarget, std::nullopt);
    // Nine digits are kept and the tenth is cut off, so the largest target is 999,999,999, which
    // fits a 32-bit int. A target of zero counts as none.
    EXPECT_EQ(TextFields::wordTargetOf("1234567890"), 123456789);
    EXPECT_EQ(TextFields::wordTargetOf("000"), std::nullopt);
}

TEST_F(TextFieldsTest, aBurstOfTypingInAnEntryIsUndoneAsOne)
{
    const TypedField name {Name::entryName, "ent_mara"};
    // Each call passes the field's whole new text, not the added letters. The clock stands still
    // between the tasks, so the three belong to one burst, and a single undo goes back past "Mara"
    // to "Mara Venn".
    for (const auto* text : {"Mara", "Mara V", "Mara Vale"})
        inTask([&] { store->typing().type(name, text); });
    EXPECT_EQ(entryOf(project(), "ent_mara").name, "Mara Vale");
    EXPECT_EQ(undo->undoActionName(), "Typing");
    undo->undo();
    EXPECT_EQ(entryOf(project(), "ent_mara").name, "Mara Venn");
    EXPECT_FALSE(undo->canUndo());
    undo->redo();
    EXPECT_EQ(entryOf(project(), "ent_mara").name, "Mara Vale");
}

} // namespace

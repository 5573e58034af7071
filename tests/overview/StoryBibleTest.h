#pragma once

#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "overview/PagesTestSupport.h"
#include "overview/entry/EntryView.h"
#include "store/TypingPath.h"

#include <QMenu>
#include <QTest>

namespace storybibletest {

using namespace editortest;

inline CodexEntry makeEntry(std::string id, EntryKind kind, std::string name, std::vector<std::string> aliases = {})
{
    CodexEntry entry;
    entry.id = std::move(id);
    entry.kind = kind;
    entry.name = std::move(name);
    entry.aliases = std::move(aliases);
    return entry;
}

// A chapter of the project holding one paragraph of text.
inline Section chapterWith(std::string id, std::string title, std::string text)
{
    return makeChapter(id, std::move(title), {makeBlock("blk_" + id.substr(4), std::move(text))});
}

// What a menu offers, a divider as "-" and a submenu as its title followed by ">".
inline QStringList menuItems(const QMenu& menu)
{
    QStringList items;
    for (auto* action : menu.actions()) {
        if (action->isSeparator())
            items.append(action->text().isEmpty() ? QStringLiteral("-") : QStringLiteral("# ") + action->text());
        else
            items.append(action->text() + (action->menu() ? QStringLiteral(" >") : QString()));
    }
    return items;
}

// A story bible on a real store: the project is written, opened and shown through the views
// the tests make, in an active window so that focus moves as it does for the author.
class StoryBibleTest : public EditorTest {
protected:
    void openWith(std::vector<CodexEntry> entries, std::vector<Section> sections = {}, ProjectKind kind = ProjectKind::novel)
    {
        auto made = makeProject(projectID, std::move(sections));
        made.kind = kind;
        made.entries = std::move(entries);
        open(made);
    }
    EntryView& showEntry(const std::string& entryID)
    {
        const auto current = *project();
        view = std::make_unique<EntryView>(*model, current, *findEntry(current, entryID));
        view->resize(800, 1400);
        showActive(*view);
        return *view;
    }
    void showActive(QWidget& widget)
    {
        widget.show();
        widget.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
        settle();
    }
    CodexEntry entry(const std::string& id) const { return *findEntry(*project(), id); }
    Section section(const std::string& id) const { return *findSection(*project(), id); }

    pagestest::ScopedDefaultLocale locale;
    const std::string projectID = "prj_aaaaaaaa";
    std::unique_ptr<EntryView> view;
};

} // namespace storybibletest

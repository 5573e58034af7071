/*
 * Drives the new-project sheet through its own widgets inside a window and compares what lands in
 * the store with what was entered. Sheet opens the window, switches the model's flag on and looks
 * up the widget; create() clicks the button and hands back the stored project. The sheet reads its
 * defaults and the clock when it is presented, so a test that needs other ones sets them before
 * that. The time zone and the locale variables are changed through scoped overrides.
 */
#include "core/EditorSettings.h"
#include "model/time/CalendarDayArithmetic.h"
#include "model/tree/ProjectTree.h"
#include "platform/UndoManager.h"
#include "support/WindowTestSupport.h"
#include "window/LanguageOptions.h"
#include "window/NewProjectSheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <ctime>

using namespace apptest;

namespace {

// The sheet as the window presents it, over an empty library.
struct Sheet {
    OpenWindow opened {QSize {1200, 760}, false};
    // Points into the window's object tree and is not owned here. After the sheet is presented
    // again it has to be looked up anew.
    NewProjectSheet* sheet = nullptr;

    Sheet()
    {
        opened.model->setShowingNewProject(true);
        sheet = opened.window->newProjectSheet()->findChild<NewProjectSheet*>();
        EXPECT_NE(sheet, nullptr);
    }

    // Works once for each Sheet, because the library starts empty and must hold exactly one
    // project afterwards. settle() lets the event loop finish what the click began. The returned
    // copy does not follow later changes in the store, such as an undo.
    Project create()
    {
        sheet->createButton()->click();
        settle();
        EXPECT_FALSE(opened.model->showingNewProject());
        EXPECT_EQ(opened.store().projects().size(), 1u);
        return opened.store().projects().back();
    }
};

std::vector<std::string> titles(const CowList<Section>& sections)
{
    std::vector<std::string> result;
    for (const auto& section : sections)
        result.push_back(section.displayTitle());
    return result;
}

} // namespace

TEST(NewProjectSheet, theWordTargetKeepsOnlyUpToNineASCIIDigits)
{
    struct Case {
        QString typed;
        QString kept;
        std::optional<std::int64_t> target;
    };
    // Text and target are checked apart, because they differ for zero: "000" stays in the field
    // but gives no target. Thirteen digits keep their first nine. In the third case the literal is
    // split before the 7, since the hexadecimal escape would otherwise take the 7 as one more
    // digit.
    const Case cases[] = {
        {QStringLiteral("1a2,3 4"), QStringLiteral("1234"), 1234},
        {QStringLiteral("1234567890123"), QStringLiteral("123456789"), 123456789},
        {QString::fromUtf8("\xd9\xa1\xd9\xa2\xd9\xa3"
                           "7"),
            QStringLiteral("7"), 7},
        {QStringLiteral("0"), QStringLiteral("0"), std::nullopt},
        {QStringLiteral("000"), QStringLiteral("000"), std::nullopt},
        {QStringLiteral("words"), QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Sheet sheet;
        sheet.sheet->wordTargetField()->setText(c.typed);
        EXPECT_EQ(sheet.sheet->wordTargetField()->text(), c.kept);
        EXPECT_EQ(sheet.create().wordTarget, c.target);
    }
}

TEST(NewProjectSheet, theDefaultsMakeANovelWithItsStructureAndTheStoredAuthor)
{
    AppHome* home = nullptr;
    Sheet probe;
    home = &probe.opened.home;
    // The home belongs to the window that Sheet has already opened, so the first presentation came
    // before this value. The outer spaces show that the field gets the name trimmed.
    home->defaults().set(EditorSettings::authorNameKey, "  Ann Ferrier ");
    // The sheet reads the defaults when it is presented.
    probe.opened.model->setShowingNewProject(false);
    settle();
    probe.opened.model->setShowingNewProject(true);
    probe.sheet = probe.opened.window->newProjectSheet()->findChild<NewProjectSheet*>();
    EXPECT_EQ(probe.sheet->authorField()->text(), QStringLiteral("Ann Ferrier"));
    EXPECT_EQ(probe.sheet->titleField()->placeholderText(), QStringLiteral("Untitled book"));
    EXPECT_TRUE(probe.sheet->kindButton(ProjectKind::novel)->isChecked());
    EXPECT_EQ(probe.sheet->styleGuideLabel()->text(),
        QStringLiteral(
            "The style guide starts with prompts to fill in: point of view, tense, voice, audience, "
            "things to avoid."));

    const auto project = probe.create();
    EXPECT_EQ(project.kind, ProjectKind::novel);
    EXPECT_EQ(project.author, "Ann Ferrier");
    // The placeholder is only shown; an untouched field stores an empty title.
    EXPECT_EQ(project.title, "");
    EXPECT_EQ(project.wordTarget, std::nullopt);
    EXPECT_EQ(project.deadline, std::nullopt);
    ASSERT_EQ(titles(project.sections), std::vector<std::string> {"Part One"});
    ASSERT_EQ(titles(project.sections[0].children), std::vector<std::string> {"Chapter 1"});
    ASSERT_EQ(project.sections[0].children[0].children.size(), 1u);
    EXPECT_EQ(project.sections[0].children[0].children[0].kind, SectionKind::scene);
    EXPECT_EQ(probe.opened.model->projectID(), project.id);
}

// Values are entered under one kind and read back after switching away, so a form must keep its
// state while hidden. Both the 5 articles and the 1 page have to survive the trip.
TEST(NewProjectSheet, kindsKeepThePageAndArticleSettingsMadeUnderOthers)
{
    Sheet sheet;
    auto& s = *sheet.sheet;
    EXPECT_FALSE(s.childrensBookForm()->isVisible());
    s.kindButton(ProjectKind::childrensBook)->click();
    EXPECT_TRUE(s.childrensBookForm()->isVisible());
    EXPECT_EQ(s.pageCountLabel()->text(), QStringLiteral("16 spreads"));
    EXPECT_EQ(s.wordsPerPageLabel()->text(), QStringLiteral("About 40 words per spread"));
    // Index 0 is the single page, as the pageUnit check further down confirms. A count of 1 must
    // also put the label in the singular.
    s.pageUnitBox()->setCurrentIndex(0);
    s.pageCountField()->setValue(1);
    EXPECT_EQ(s.pageCountLabel()->text(), QStringLiteral("1 page"));
    s.wordsPerPageField()->setValue(0);
    EXPECT_EQ(s.wordsPerPageLabel()->text(), QStringLiteral("No word target"));

    s.kindButton(ProjectKind::magazine)->click();
    EXPECT_FALSE(s.childrensBookForm()->isVisible());
    EXPECT_TRUE(s.magazineForm()->isVisible());
    EXPECT_EQ(s.articleCountLabel()->text(), QStringLiteral("3 articles"));
    s.articleCountField()->setValue(5);

    s.kindButton(ProjectKind::novel)->click();
    EXPECT_FALSE(s.magazineForm()->isVisible());
    s.kindButton(ProjectKind::magazine)->click();
    EXPECT_EQ(s.articleCountField()->value(), 5);
    s.kindButton(ProjectKind::childrensBook)->click();
    EXPECT_EQ(s.pageCountLabel()->text(), QStringLiteral("1 page"));
    EXPECT_EQ(s.projectTemplate().pageUnit, ProjectTemplate::PageUnit::page);

    s.pageCountField()->setValue(3);
    const auto project = sheet.create();
    // The parentheses are needed because the preprocessor would take the commas inside the braces
    // as separators of macro arguments.
    ASSERT_EQ(titles(project.sections), (std::vector<std::string> {"Page 1", "Page 2", "Page 3"}));
    EXPECT_EQ(project.sections[0].wordTarget, std::nullopt) << "0 words per page is no target";
}

TEST(NewProjectSheet, withoutStructureTheProjectStartsEmpty)
{
    Sheet sheet;
    sheet.sheet->kindButton(ProjectKind::magazine)->click();
    // The box starts checked, so one click turns the structure off. That hides the magazine's form
    // although magazine stays the chosen kind.
    sheet.sheet->structureBox()->click();
    EXPECT_FALSE(sheet.sheet->magazineForm()->isVisible());
    EXPECT_TRUE(sheet.create().sections.empty());
}

TEST(NewProjectSheet, titlesAndAuthorsLoseSpacesAndTabsOnly)
{
    struct Case {
        QString typed;
        std::string stored;
    };
    const Case cases[] = {
        {QStringLiteral("  x  "), "x"},
        {QStringLiteral("\t The Tide \t"), "The Tide"},
        {QStringLiteral("   "), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(NewProjectSheet::trimmedSpacesAndTabs(c.typed), c.stored);
    }
    // Trimming stops at the first character that is neither space nor tab: the space after the
    // line break goes, the break itself stays.
    EXPECT_EQ(NewProjectSheet::trimmedSpacesAndTabs(QStringLiteral(" a\n ")), "a\n") << "line breaks stay";

    Sheet sheet;
    sheet.sheet->titleField()->setText(QStringLiteral("  x  "));
    sheet.sheet->authorField()->setText(QStringLiteral(" Ann\t"));
    const auto project = sheet.create();
    EXPECT_EQ(project.title, "x");
    EXPECT_EQ(project.author, "Ann");
}

TEST(NewProjectSheet, aCheckedDeadlineIsTheDayPickedInAnyTimeZone)
{
    for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        // One zone lies far ahead of UTC and the other behind it, so a deadline that passed
        // through UTC could slip by a day in one of them. The C library takes up a changed TZ at
        // tzset(), which is therefore called after the change and again after the loop, when the
        // override is out of scope.
        vellory::testing::EnvironmentOverride environment;
        environment.set("TZ", zone);
        ::tzset();
        Sheet sheet;
        auto& s = *sheet.sheet;
        EXPECT_EQ(s.deadlineField()->date(), QDate::currentDate().addMonths(3));
        EXPECT_FALSE(s.deadlineField()->isVisible());
        s.deadlineBox()->click();
        EXPECT_TRUE(s.deadlineField()->isVisible());
        const QDate picked = QDate::currentDate().addDays(40);
        s.deadlineField()->setDate(picked);
        const auto project = sheet.create();
        EXPECT_EQ(project.deadline, (CalendarDay {picked.year(), picked.month(), picked.day()}));
    }
    ::tzset();

    // Unchecking must win over the date still held in the field.
    Sheet unchecked;
    unchecked.sheet->deadlineBox()->click();
    unchecked.sheet->deadlineField()->setDate(QDate::currentDate().addDays(3));
    unchecked.sheet->deadlineBox()->click();
    EXPECT_EQ(unchecked.create().deadline, std::nullopt) << "a date picked, then unchecked";
}

// Does without Sheet, whose constructor presents at once, because the clock must be set first.
// November 30 plus three months would be February 30, so the offer becomes February 28. The
// earliest date to pick is the store's today, not the machine's.
TEST(NewProjectSheet, theOfferedDeadlineCountsFromTheStoresToday)
{
    // The last day of a month whose third month after is shorter: the offer is that month's last day.
    OpenWindow opened {QSize {1200, 760}, false};
    opened.store().setClock([] { return localNoon(CalendarDay {2025, 11, 30}); });
    opened.model->setShowingNewProject(true);
    auto* sheet = opened.window->newProjectSheet()->findChild<NewProjectSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->deadlineField()->date(), QDate(2026, 2, 28));
    EXPECT_EQ(sheet->deadlineField()->minimumDate(), QDate(2025, 11, 30));
}

TEST(NewProjectSheet, languagesAreNamedInTheInterfacesLanguageWithItsOwnFirst)
{
    struct Case {
        const char* lang;
        std::string defaultCode;
        std::string firstOption;
        std::string frenchName;
    };
    // ga is put before en, just as the unlisted tlh is further down, while de leaves en first and
    // is still the selected language. C and POSIX name no language and fall back to en.
    const Case cases[] = {
        {"de_DE.UTF-8", "de", "en", "Französisch (fr)"},
        {"C", "en", "en", "French (fr)"},
        {"POSIX", "en", "en", "French (fr)"},
        {"ga_IE.UTF-8", "ga", "ga", "Fraincis (fr)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        vellory::testing::EnvironmentOverride environment;
        // LC_ALL and LC_MESSAGES outrank LANG, so both are unset to let LANG decide.
        environment.set("LC_ALL", std::nullopt);
        environment.set("LC_MESSAGES", std::nullopt);
        environment.set("LANG", c.lang);
        const auto locale = LanguageOptions::interfaceLocale();
        EXPECT_EQ(LanguageOptions::defaultLanguageCode(locale), c.defaultCode);
        EXPECT_EQ(LanguageOptions::displayName("fr", locale), c.frenchName);
        Sheet sheet;
        auto* box = sheet.sheet->languageBox();
        EXPECT_EQ(box->itemData(0).toString().toStdString(), c.firstOption);
        EXPECT_EQ(sheet.sheet->language().toStdString(), c.defaultCode);
        EXPECT_EQ(sheet.create().language, c.defaultCode);
    }
    EXPECT_EQ(LanguageOptions::options("en", "tlh").front(), "tlh") << "a selection outside the list, first";
    EXPECT_EQ(LanguageOptions::options("en", "en").size(), 17u);
    EXPECT_EQ(LanguageOptions::displayName("qqq", "en"), "qqq (qqq)") << "a code without a name";
}

TEST(NewProjectSheet, oneUndoRemovesTheNewProjectWithItsTarget)
{
    Sheet sheet;
    sheet.sheet->wordTargetField()->setText(QStringLiteral("80000"));
    const auto project = sheet.create();
    EXPECT_EQ(project.wordTarget, 80000);
    // The target belongs to the same undo step as the creation: after one undo the library is
    // empty and nothing is left to undo.
    auto undo = sheet.opened.window->undoManager();
    EXPECT_EQ(undo->undoActionName(), "New Project");
    undo->undo();
    settle();
    EXPECT_TRUE(sheet.opened.store().projects().empty());
    EXPECT_FALSE(undo->canUndo());
}

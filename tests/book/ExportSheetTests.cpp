/*
 * Drives the export sheet through its own pickers, toggles and fields, then checks the state it
 * holds, the rows and notes it shows, and the files on disk. Saved options come first, because a
 * new sheet starts from them; openSheet then builds the sheet and the tests act on its text and
 * page sections. The second fixture puts the same sheet in a dialog that takes ownership of it, to
 * see what Cancel, Escape and Return do. Expected numbers depend on the locale, so a scoped
 * default locale is held while a sheet is up.
 */
#include "book/ExportPageSection.h"
#include "book/ExportSheet.h"
#include "book/ExportSheetKit.h"
#include "book/ExportTextSection.h"
#include "book/MarginFields.h"
#include "book/MillimetreField.h"
#include "book/TrimPicker.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "export/ExportOptions.h"
#include "overview/PagesTestSupport.h"
#include "platform/UserDefaults.h"
#include "store/ProjectStorage.h"
#include "support/FileContents.h"
#include "widgets/PlainText.h"
#include "widgets/Toggle.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>


using namespace editortest;
using namespace sheettest;
using vellory::testing::readFile;

namespace {

constexpr const char* chapterA = "sec_aaaaaaaa";
constexpr const char* chapterB = "sec_aaaaaaab";
constexpr const char* untitled = "sec_aaaaaaac";

// Suggestion ids count from 0 within each block: two suggestions give sug_aaaaaaa0 and
// sug_aaaaaaa1. They therefore repeat between blocks, and a count of distinct ids over the whole
// project would come to 2 instead of the 3 the note must name.
Block pendingBlock(std::string id, int suggestions)
{
    auto block = makeBlock(std::move(id), "She counted twice.");
    for (int index = 0; index < suggestions; ++index)
        block.suggestions.push_back(Suggestion {.id = "sug_aaaaaaa" + std::to_string(index),
            .originalText = "She counted twice.",
            .proposedText = "She counted three times.",
            .status = SuggestionStatus::pending});
    return block;
}

// Chapter A with one pending suggestion, chapter B with none, an untitled chapter with two, and a
// story-bible entry.
Project harbourForSheets()
{
    // Pending suggestions add up to 1 + 0 + 2 = 3. Chapter B's title holds tags and an ampersand,
    // so a picker that read it as markup or as a shortcut marker would show something else; the
    // empty title brings out the fallback name.
    auto project = makeProject(projectID,
        {makeChapter(chapterA, "Arrival", {pendingBlock("blk_aaaaaaaa", 1)}),
            makeChapter(chapterB, "<b>Bay</b> & Co", {makeBlock("blk_aaaaaaab", "Calm.")}),
            makeChapter(untitled, "", {pendingBlock("blk_aaaaaaac", 2)})});
    project.kind = ProjectKind::novel;
    // A selection that exists in the project but is no section, for the scope test.
    project.entries.push_back(CodexEntry {.id = "ent_aaaaaaaa", .kind = EntryKind::character, .name = "Ann"});
    return project;
}

// The sheet is built on the model that the base fixture holds. Members of this class are destroyed
// before those of the base, and in reverse order of declaration, so the sheet goes first, then the
// locale, then the model.
class ExportSheetTest : public EditorTest {
protected:
    // Starts again from the novel defaults on each call, not from what an earlier call saved. Call
    // it before openSheet: a sheet that is already open is not expected to notice.
    void saveOptions(const std::function<void(ExportOptions&)>& change)
    {
        auto options = ExportOptions::defaults(ProjectKind::novel);
        change(options);
        options.save(projectID, home.defaults());
    }

    // Opens the model once per test, on the standard project, even when another project is passed;
    // the sheet alone gets the one passed. A further call builds a new sheet and destroys the old
    // one, so references taken through text() or page() before it must not be used afterwards.
    ExportSheet& openSheet(std::optional<SidebarItem> selection, Project project = harbourForSheets())
    {
        if (!model)
            open(harbourForSheets());
        sheet = std::make_unique<ExportSheet>(*model, project, selection);
        return *sheet;
    }

    // Both need an open sheet, since the pointer is dereferenced without a check.
    ExportTextSection& text() const { return *sheet->textSection(); }
    ExportPageSection& page() const { return *sheet->pageSection(); }
    // Visible within the sheet, whether or not the sheet itself is on screen.
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(sheet.get()); }
    QString presetHelp() const { return text().presetPicker()->toolTip(); }
    // Expected help goes through plainToolTip as well, so a comparison does not depend on how that
    // function wraps or escapes the text.
    static QString tip(const QString& text) { return plainToolTip(text); }

    // Held for the whole test because number text follows the default locale: the same bleed reads
    // 0.5 under en_US and 0,5 under de_DE.
    pagestest::ScopedDefaultLocale locale;
    std::unique_ptr<ExportSheet> sheet;
};

TEST_F(ExportSheetTest, scopeStartsFromTheOpenSectionAndTheSavedChoice)
{
    const QString help = QStringLiteral("Open a section in the outline to export it on its own.");
    saveOptions([](ExportOptions& options) { options.sectionID = chapterA; });
    // Four ways of having no section to offer: the overview, a story-bible entry, no selection,
    // and a section id the project does not contain. In each the saved chapter A must be ignored,
    // leaving one row and a disabled picker that explains itself.
    for (const auto& selection : {std::optional(SidebarItem::overview()),
             std::optional(SidebarItem::entry("ent_aaaaaaaa")), std::optional<SidebarItem>(),
             std::optional(SidebarItem::section("sec_missing0"))}) {
        openSheet(selection);
        EXPECT_EQ(itemTexts(*sheet->scopePicker()), QStringList {QStringLiteral("Whole project")});
        EXPECT_FALSE(sheet->scopePicker()->isEnabled());
        EXPECT_EQ(sheet->scopePicker()->toolTip(), plainToolTip(help));
        EXPECT_FALSE(sheet->state().sectionOnly);
    }

    // Saved for A, opened on B: only B, titles shown as written.
    openSheet(SidebarItem::section(chapterB));
    // The ampersand is doubled, which is how Qt's labels spell a literal one, while the angle
    // brackets stay as typed.
    EXPECT_EQ(itemTexts(*sheet->scopePicker()),
        (QStringList {QStringLiteral("Whole project"), QStringLiteral("Only \u201C<b>Bay</b> && Co\u201D")}));
    // The saved id decides that one section is wanted, not which: A was saved, yet the open
    // chapter B is the one exported.
    EXPECT_EQ(sheet->scopePicker()->currentIndex(), 1);
    EXPECT_TRUE(sheet->scopePicker()->isEnabled());
    EXPECT_TRUE(sheet->scopePicker()->toolTip().isEmpty());
    EXPECT_EQ(sheet->state().exportSectionID(), std::optional<std::string>(chapterB));

    // With no saved section the picker starts on the whole project although a chapter is open;
    // that chapter is still offered as the second row.
    saveOptions([](ExportOptions& options) { options.sectionID.reset(); });
    openSheet(SidebarItem::section(untitled));
    EXPECT_EQ(sheet->scopePicker()->currentText(), QStringLiteral("Whole project"));
    EXPECT_EQ(sheet->scopePicker()->itemText(1), QStringLiteral("Only \u201CUntitled chapter\u201D"));
}

TEST_F(ExportSheetTest, pendingNoteCountsTheChosenScope)
{
    const QString one
        = QStringLiteral("1 suggestion is still pending. It is left out: the text is exported as it stands.");
    const QString three = QStringLiteral(
        "3 suggestions are still pending. They are left out: the text is exported as it stands.");
    // Nothing was saved, so the scope starts as the whole project, and the note counts 3 although
    // the open chapter has none pending.
    openSheet(SidebarItem::section(chapterB));
    EXPECT_EQ(sheet->pendingNote()->text(), three);
    EXPECT_TRUE(shown(sheet->pendingNote()));

    choose(sheet->scopePicker(), QStringLiteral("Only \u201C<b>Bay</b> && Co\u201D"));
    EXPECT_TRUE(sheet->state().sectionOnly);
    // Chapter B has nothing pending, so the note disappears instead of naming zero.
    EXPECT_FALSE(shown(sheet->pendingNote()));

    openSheet(SidebarItem::section(chapterA));
    choose(sheet->scopePicker(), QStringLiteral("Only \u201CArrival\u201D"));
    EXPECT_EQ(sheet->pendingNote()->text(), one);
    EXPECT_TRUE(shown(sheet->pendingNote()));
    // Going back must count again within the same sheet: from 1 to 3.
    choose(sheet->scopePicker(), QStringLiteral("Whole project"));
    EXPECT_EQ(sheet->pendingNote()->text(), three);
}

TEST_F(ExportSheetTest, formatShowsItsSectionsAndKeepsHiddenValues)
{
    // One row per format, saying which sections it shows. A null illustrations text stands for the
    // shared wording about pictures placed in the file; the last two flags concern rows inside the
    // text section.
    struct Case {
        const char* format;
        bool text;
        bool page;
        const char* illustrations;
        bool readingApps;
        bool textPageBreaks;
    };
    const QString placed
        = QStringLiteral("Pictures are placed in the file. An illustration without a picture appears as its brief.");
    const Case cases[] {
        {"Markdown", false, false,
            "Pictures go into a folder beside the file. An illustration without a picture appears as its brief.",
            false, false},
        {"Plain text", false, false, "Plain text cannot hold pictures, so illustrations appear as their briefs.",
            false, false},
        {"HTML", true, false, nullptr, false, true},
        {"Word (.docx)", true, true, nullptr, false, false},
        {"EPUB", true, false, nullptr, true, true},
        {"PDF", true, true, nullptr, false, false},
    };
    openSheet(SidebarItem::overview());
    EXPECT_EQ(itemTexts(*sheet->formatPicker()),
        (QStringList {"Markdown", "Plain text", "HTML", "Word (.docx)", "EPUB", "PDF"}));

    // Values set in the sections of PDF survive a trip through the formats without them.
    choose(sheet->formatPicker(), QStringLiteral("PDF"));
    // PDF shows both the text and the page section, so one value can be changed in each, along
    // with the linked margin.
    choose(text().fontPicker(), QStringLiteral("Charter"));
    page().runningHeaderToggle()->click();
    typeInto(page().marginFields()->linkedField(), QStringLiteral("30"));
    // A copy, so the comparisons below are against the values as they were edited, not the sheet's
    // live state.
    const auto edited = sheet->state();

    for (const auto& each : cases) {
        SCOPED_TRACE(each.format);
        choose(sheet->formatPicker(), QString::fromUtf8(each.format));
        EXPECT_EQ(shown(&text()), each.text);
        EXPECT_EQ(shown(&page()), each.page);
        EXPECT_EQ(sheet->illustrationsToggle()->toolTip(),
            plainToolTip(each.illustrations ? QString::fromUtf8(each.illustrations) : placed));
        // A row inside a hidden section also counts as not shown, so these two say something just
        // where the text section itself is visible.
        if (each.text) {
            EXPECT_EQ(shown(text().readingAppsNote()), each.readingApps);
            EXPECT_EQ(shown(text().pageBreaksRow()), each.textPageBreaks);
        }
        // Everything but the format must equal the edited options, including values whose controls
        // the current format hides.
        auto expected = edited.options;
        expected.format = sheet->state().options.format;
        EXPECT_EQ(sheet->state().options, expected);
        EXPECT_EQ(sheet->state().page, edited.page);
    }
    choose(sheet->formatPicker(), QStringLiteral("PDF"));
    // The state was compared above; these check that the controls themselves still show the edited
    // values.
    EXPECT_EQ(text().fontPicker()->currentText(), QStringLiteral("Charter"));
    EXPECT_TRUE(page().runningHeaderToggle()->isChecked());
    EXPECT_EQ(page().marginFields()->linkedField()->text(), QStringLiteral("30"));
    EXPECT_EQ(text().readingAppsNote()->text(), QStringLiteral("Reading apps let the reader choose their own font and size."));
}

TEST_F(ExportSheetTest, presetPickerFollowsTheOptionsAndThePage)
{
    const QStringList presets {"Standard", "Manuscript submission", "Paperback", "Large print"};
    const QString custom = QStringLiteral("Your own choices. Pick a preset to start from one.");
    saveOptions([](ExportOptions& options) { options.format = ExportFormat::pdf; });
    openSheet(SidebarItem::overview());
    auto* picker = text().presetPicker();
    EXPECT_EQ(itemTexts(*picker), presets);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(presetHelp(), tip(QStringLiteral("Times New Roman 12, spaced paragraphs.")));

    // One margin unlike the others.
    page().marginFields()->linkButton()->click();
    // The fields run top, bottom, inside, outside, so index 3 is the outside margin. Unlinking
    // first is what brings the four separate fields up.
    typeInto(page().marginFields()->field(3), QStringLiteral("20"));
    // While the values match no preset, the list grows from four rows to six: one without text,
    // then Custom.
    EXPECT_EQ(itemTexts(*picker), (presets + QStringList {QString(), QStringLiteral("Custom")}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(presetHelp(), tip(custom));
    // Picking Custom is no preset of its own and must leave the values alone, so the outside
    // margin stays at 20.
    choose(picker, QStringLiteral("Custom"));
    EXPECT_EQ(sheet->state().page.margins.outside, 20);

    // Gives the preset something to clear: Paperback has to unset the heading font, which the
    // picker then shows as "Same as text".
    choose(text().headingPicker(), QStringLiteral("Georgia"));
    choose(picker, QStringLiteral("Paperback"));
    const auto& options = sheet->state().options;
    EXPECT_EQ(options.font, ExportFont::palatino);
    EXPECT_EQ(options.fontSize, 11);
    EXPECT_EQ(options.lineSpacing, ExportLineSpacing::standard);
    EXPECT_EQ(options.paragraphStyle, ExportParagraphStyle::indented);
    EXPECT_TRUE(options.justified);
    EXPECT_EQ(options.pageSize, PageSize::a5);
    EXPECT_FALSE(options.headingFont);
    EXPECT_FALSE(options.runningHeader);
    // The page size is held twice, in the options and in the sheet's page, and a preset with a
    // size has to set both.
    EXPECT_EQ(sheet->state().page.trim, TrimSize::a5);
    EXPECT_EQ(sheet->state().page.margins, (Margins {18, 18, 18, 18}));
    EXPECT_EQ(itemTexts(*picker), presets);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Paperback"));
    EXPECT_EQ(text().headingPicker()->currentText(), QStringLiteral("Same as text"));
    EXPECT_EQ(page().marginFields()->field(3)->text(), QStringLiteral("18"));
    EXPECT_EQ(text().sizeStepper()->text(), QStringLiteral("11 pt"));

    // A custom trim of A5's own sides is not A5.
    choose(page().trimPicker()->menu(), QStringLiteral("Custom"));
    typeInto(page().trimPicker()->widthField(), QStringLiteral("148"));
    typeInto(page().trimPicker()->heightField(), QStringLiteral("210"));
    // A trim remembers that it was typed. 148 by 210 mm has the sides of A5 but does not equal
    // TrimSize::a5, so Paperback no longer matches.
    EXPECT_EQ(sheet->state().page.trim, TrimSize::custom(148, 210));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Custom"));

    choose(page().trimPicker()->menu(), page().trimPicker()->itemText(PageSize::a5));
    choose(picker, QStringLiteral("Standard"));
    // Standard sets the margins back to 25 but leaves the trim at A5, and still counts as
    // Standard: the page size is no part of what makes that preset match.
    EXPECT_EQ(sheet->state().page.margins, (Margins {25, 25, 25, 25}));
    EXPECT_EQ(sheet->state().page.trim, TrimSize::a5);
    EXPECT_EQ(sheet->state().options.pageSize, PageSize::a5);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Standard"));

    // Of these presets just Manuscript submission turns the running header on. It comes twice so
    // that leaving it for Large print and for Standard are both seen to turn the header off again.
    for (const auto& [preset, header] : {std::pair {"Manuscript submission", true}, {"Large print", false},
             {"Manuscript submission", true}, {"Standard", false}}) {
        choose(picker, QString::fromUtf8(preset));
        EXPECT_EQ(sheet->state().options.runningHeader, header) << preset;
        EXPECT_EQ(page().runningHeaderToggle()->isChecked(), header) << preset;
        EXPECT_EQ(picker->currentText(), QString::fromUtf8(preset));
    }

    // The size by hand, to the stepper's ends and no further.
    auto* stepper = text().sizeStepper();
    // Standard's 12 becomes 13, which fits no preset.
    stepper->stepUp();
    EXPECT_EQ(sheet->state().options.fontSize, 13);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Custom"));
    // Forty steps up from 13 would reach 53, and forty down from 28 would pass zero; the stepper
    // must stop at 28 and at 8.
    for (int step = 0; step < 40; ++step)
        stepper->stepUp();
    EXPECT_EQ(sheet->state().options.fontSize, 28);
    for (int step = 0; step < 40; ++step)
        stepper->stepDown();
    EXPECT_EQ(sheet->state().options.fontSize, 8);
    EXPECT_EQ(stepper->text(), QStringLiteral("8 pt"));
}

TEST_F(ExportSheetTest, childrensBookStartsAsLargePrint)
{
    // Only the sheet sees the changed kind, as the model is opened on the standard novel.
    auto project = harbourForSheets();
    project.kind = ProjectKind::childrensBook;
    openSheet(SidebarItem::overview(), project);
    choose(sheet->formatPicker(), QStringLiteral("EPUB"));
    EXPECT_EQ(text().presetPicker()->currentText(), QStringLiteral("Large print"));
    // Four rows mean there is no Custom entry, so the defaults for a children's book match Large
    // print in full.
    EXPECT_EQ(text().presetPicker()->count(), 4);
}

TEST_F(ExportSheetTest, sizeOutsideTheStepperIsKeptUntilTheAuthorSteps)
{
    // 40 lies above the stepper's upper end of 28, so the control cannot show the value that the
    // options hold.
    saveOptions([](ExportOptions& options) {
        options.format = ExportFormat::pdf;
        options.fontSize = 40;
    });
    openSheet(SidebarItem::overview());
    auto* stepper = text().sizeStepper();
    EXPECT_EQ(stepper->text(), QStringLiteral("28 pt"));
    // Changing another control must not carry the stepper's 28 into the options.
    choose(text().fontPicker(), QStringLiteral("Arial"));
    EXPECT_EQ(sheet->state().options.fontSize, 40);
    // The stepper already stands at its upper end, so a step up moves nothing and writes nothing.
    // The step down counts from the 28 it shows, giving 27 and not 39.
    stepper->stepUp();
    EXPECT_EQ(sheet->state().options.fontSize, 40);
    stepper->stepDown();
    EXPECT_EQ(sheet->state().options.fontSize, 27);
}

TEST_F(ExportSheetTest, bookNoteNamesFacingPagesAndBleedForPDFOnly)
{
    struct Case {
        const char* locale;
        bool facing;
        double bleed;
        const char* format;
        const char* note; // empty: no note
    };
    // Covers both parts of the note, each part alone and neither. A bleed of 0 is left out, 3 is
    // written without decimals, and Word gets no note even with both set.
    const Case cases[] {
        {"en_US", true, 3, "PDF", "Facing pages, 3 mm bleed, set for the book on the Overview page."},
        {"en_US", false, 0.5, "PDF", "0.5 mm bleed, set for the book on the Overview page."},
        {"en_US", true, 0, "PDF", "Facing pages, set for the book on the Overview page."},
        {"en_US", false, 2.5, "PDF", "2.5 mm bleed, set for the book on the Overview page."},
        {"de_DE", false, 0.5, "PDF", "0,5 mm bleed, set for the book on the Overview page."},
        {"en_US", false, 0, "PDF", ""},
        {"en_US", true, 3, "Word (.docx)", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.locale) + " " + each.format + " " + std::to_string(each.bleed));
        // Must be in place before the sheet is built; it takes over from the fixture's locale for
        // this round.
        pagestest::ScopedDefaultLocale caseLocale(each.locale);
        auto project = harbourForSheets();
        project.page = PageSetup {.facingPages = each.facing, .bleedMM = each.bleed};
        openSheet(SidebarItem::overview(), project);
        choose(sheet->formatPicker(), QString::fromUtf8(each.format));
        EXPECT_EQ(page().bookNoteLabel()->text(), QString::fromUtf8(each.note));
        EXPECT_EQ(shown(page().bookNoteLabel()), *each.note != '\0');
        // The margin labels follow the book's facing pages in any case, so the Word row still
        // expects "Inside" although it has no note.
        EXPECT_EQ(page().marginFields()->fieldLabel(2)->text(),
            each.facing ? QStringLiteral("Inside") : QStringLiteral("Left"));
    }
}

// The sheet in a dialog, as the main window presents it.
class ExportDialogTest : public ExportSheetTest {
protected:
    // The dialog owns the sheet.
    ~ExportDialogTest() override { sheet.release(); }

    // Opens the project, marks the export as showing, and puts a new sheet in a dialog that is
    // open when this returns. The project must be opened first, as the sheet is built from the
    // model and its project.
    void present(std::optional<SidebarItem> selection)
    {
        open(harbourForSheets());
        model->setShowingExport(true);
        dialog = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog.get());
        layout->setContentsMargins(0, 0, 0, 0);
        sheet.reset(new ExportSheet(*model, *project(), selection));
        // Answers as if no file had been chosen, so a click on Export ends there without a system
        // dialog holding up the test.
        sheet->setSaveDialog([](QWidget*, const QString&, const QString&, const std::filesystem::path&) {
            return std::nullopt;
        });
        // From here the dialog deletes the sheet. The dialog is a member of this class and goes
        // before the base's sheet pointer, which would then delete the sheet a second time unless
        // it is released.
        layout->addWidget(sheet.get());
        // Counts clicks on the button, not finished exports; a press of Return that reaches the
        // button counts too.
        QObject::connect(sheet->exportButton(), &QPushButton::clicked, [this] { ++exports; });
        QObject::connect(dialog.get(), &QDialog::finished, [this] { model->setShowingExport(false); });
        // Returns at once, where exec would block, and the wait after it lets later key presses
        // reach a window that is on screen.
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Every control of the sheet changed once.
    void changeEverything()
    {
        // PDF comes first because it shows both sections whose controls are used next.
        choose(sheet->formatPicker(), QStringLiteral("PDF"));
        choose(sheet->scopePicker(), QStringLiteral("Only \u201CArrival\u201D"));
        for (auto* toggle : {sheet->titlePageToggle(), sheet->synopsesToggle(), sheet->illustrationsToggle(),
                 sheet->notesToggle(), page().pageNumbersToggle(), page().runningHeaderToggle(),
                 page().pageBreaksToggle(), text().justifiedToggle()})
            toggle->click();
        // The preset goes before the single picks, since it would overwrite the fonts, size,
        // spacing and page set below.
        choose(text().presetPicker(), QStringLiteral("Paperback"));
        choose(text().fontPicker(), QStringLiteral("Arial"));
        choose(text().headingPicker(), QStringLiteral("Georgia"));
        text().sizeStepper()->stepUp();
        choose(text().spacingPicker(), QStringLiteral("Double"));
        choose(text().paragraphPicker(), QStringLiteral("Space between"));
        choose(page().trimPicker()->menu(), QStringLiteral("Custom"));
        typeInto(page().trimPicker()->widthField(), QStringLiteral("160"));
        typeInto(page().marginFields()->linkedField(), QStringLiteral("30"));
        // The text section has its page-breaks row for HTML and EPUB, not for PDF.
        choose(sheet->formatPicker(), QStringLiteral("HTML"));
        text().pageBreaksToggle()->click();
        EXPECT_EQ(exports, 0);
    }

    std::filesystem::path defaultsFile() const { return UserDefaults::standardPath(); }
    std::filesystem::path projectFile() const { return store().storage()->projectURL(projectID); }

    std::unique_ptr<QDialog> dialog;
    int exports = 0;
};

TEST_F(ExportDialogTest, cancelAndEscapeWriteNothing)
{
    // Puts something in the defaults file, with a format that changeEverything does not choose, so
    // a stray save of PDF or HTML would show.
    saveOptions([](ExportOptions& options) { options.format = ExportFormat::docx; });
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // The second round starts on a newly opened project; the sheet of the round before is
        // already gone by then.
        model.reset();
        present(SidebarItem::section(chapterA));
        // Writes out whatever opening the project left unsaved, so any later difference comes from
        // the sheet.
        store().flushDirty();
        const auto defaultsBefore = readFile(defaultsFile());
        const auto projectBefore = readFile(projectFile());
        // Two empty reads would compare equal and prove nothing.
        ASSERT_FALSE(defaultsBefore.empty());
        ASSERT_FALSE(projectBefore.empty());

        changeEverything();
        if (escape) {
            // Sent to a picker inside the sheet, so the key has to travel up to the dialog.
            QTest::keyClick(sheet->formatPicker(), Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
        } else {
            sheet->cancelButton()->click();
        }
        EXPECT_FALSE(model->showingExport());
        // Gives a late or queued write the chance to land before the files are compared.
        settle();
        store().flushDirty();
        EXPECT_EQ(readFile(defaultsFile()), defaultsBefore);
        EXPECT_EQ(readFile(projectFile()), projectBefore);
        // Loads through a new UserDefaults on the file, so the answer comes from what is stored
        // there.
        EXPECT_EQ(ExportOptions::load(projectID, ProjectKind::novel, UserDefaults(defaultsFile())).format,
            ExportFormat::docx);
        // Both have to go before the next round: present resets the sheet pointer, which would
        // delete a sheet the dialog had already destroyed.
        sheet.release(); // owned by the dialog
        dialog.reset();
    }
}

TEST_F(ExportDialogTest, returnInAMillimetreFieldCommitsItWithoutExporting)
{
    saveOptions([](ExportOptions& options) { options.format = ExportFormat::pdf; });
    present(SidebarItem::overview());
    // The Return that typeInto sends must end in the field. Left unhandled, it would go on to the
    // dialog and press its default button.
    typeInto(page().marginFields()->linkedField(), QStringLiteral("20"));
    EXPECT_EQ(sheet->state().page.margins, (Margins {20, 20, 20, 20}));
    EXPECT_EQ(exports, 0);
    EXPECT_TRUE(dialog->isVisible());

    // The counterpart: from a toggle Return does reach the export button, so the zero above is the
    // field's doing and not a missing default button.
    sheet->titlePageToggle()->setFocus();
    QTest::keyClick(sheet->titlePageToggle(), Qt::Key_Return);
    EXPECT_EQ(exports, 1);
}

} // namespace

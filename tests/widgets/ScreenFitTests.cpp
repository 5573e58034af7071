#include "book/ExportSheet.h"
#include "editor/header/SectionHeader.h"
#include "editor/header/WordTargetAlert.h"
#include "export/ExportOptions.h"
#include "support/StandInScreen.h"
#include "support/WindowTestSupport.h"
#include "widgets/ScreenFit.h"
#include "widgets/SheetFrame.h"
#include "window/NewProjectSheet.h"
#include "window/WindowFrame.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace apptest;
using vellory::testing::StandInScreen;

namespace {

// The laptop screens the sheets must fit: their available areas, a panel along the top of one.
const QRect laptops[] = {{0, 0, 1366, 768}, {0, 27, 1280, 720}};

// The labels of the dialog that are not shown whole.
std::vector<std::string> cutLabels(const QWidget& dialog)
{
    // Texts are gathered instead of counted, so a failed comparison names the labels that were
    // cut.
    std::vector<std::string> cut;
    for (const auto* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&dialog) || label->text().isEmpty())
            continue;
        // A wrapped label's height depends on the width it was given, so its plain size hint would
        // be the wrong measure.
        const int needed
            = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        if (label->height() < needed || label->width() < label->minimumSizeHint().width())
            cut.push_back(label->text().toStdString());
    }
    return cut;
}

// Whether the widget lies wholly inside the dialog's visible rectangle (a sheet's scrolling body
// excepted: what is in it is in view when scrolled to).
bool inView(const QWidget& widget, const QDialog& dialog)
{
    // The position is mapped to the dialog because a button may sit several parents deep.
    return widget.isVisible()
        && dialog.rect().contains(QRect(widget.mapTo(&dialog, QPoint()), widget.size()));
}

// On the screen, centred over the main window and moved inside the available area.
void expectPlaced(const QDialog& dialog, const QWidget& window, const QRect& area)
{
    // The frame's geometry takes in the window decoration, which must be on the screen too.
    const QRect frame = dialog.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "the dialog " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height() << " runs off the screen";
    const QPoint centre = window.frameGeometry().center();
    // QRect's right() is left + width - 1, hence the + 1. On an area 1366 wide from 0, a frame 500
    // wide may start at 1365 + 1 - 500 = 866 at most.
    const int x = std::clamp(centre.x() - frame.width() / 2, area.left(), area.right() + 1 - frame.width());
    const int y = std::clamp(centre.y() - frame.height() / 2, area.top(), area.bottom() + 1 - frame.height());
    // One pixel of play allows for the rounding when odd sizes are halved.
    EXPECT_NEAR(frame.x(), x, 1);
    EXPECT_NEAR(frame.y(), y, 1);
}

} // namespace

// The window starts at 1200 by 760 and gives way to the screen less its frame: 720 - 4 = 716 high,
// 1024 - 4 = 1020 wide. On the 560 screen 556 would be left, so the minimum height of 600 wins and
// the window runs over.
TEST(ScreenFit, aFirstStartsWindowFitsTheScreenNeverBelowItsMinimum)
{
    struct Case {
        QRect area;
        QSize expected;
    };
    // The offscreen platform frames a window with 2 pixels all round.
    for (const auto& c : {Case {{0, 0, 1920, 1080}, {1200, 760}}, Case {{0, 0, 1366, 768}, {1200, 760}},
             Case {{0, 27, 1280, 720}, {1200, 716}}, Case {{0, 0, 1024, 560}, {1020, 600}}}) {
        SCOPED_TRACE(c.area.height());
        StandInScreen screen(c.area);
        OpenWindow start(std::nullopt);
        EXPECT_EQ(start.window->size(), c.expected);
    }
}

// The frames here leave out the title bar and borders, which must fit around them. On the 768
// screen that leaves 768 - 22 - 5 = 741 of height and 1366 - 1 - 1 = 1364 of width, starting at
// (1, 22). Below the panel the top is 27 + 22 = 49 and the height 720 - 27 = 693. On the 560
// screen 533 would be left, so the minimum of 600 holds.
TEST(ScreenFit, aWindowFrameIsKeptInsideTheScreenWithItsTitleBar)
{
    const QMargins titleBar(1, 22, 1, 5);
    const QSize minimum(1000, 600);
    struct Case {
        const char* name;
        QRect area;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"a first start's frame on a 768 screen", {0, 0, 1366, 768}, {0, 0, 1200, 760}, {1, 22, 1200, 741}},
        {"a frame that fits with its title bar", {0, 0, 1366, 768}, {100, 30, 1100, 700},
            {100, 30, 1100, 700}},
        {"a frame remembered from a bigger screen", {0, 0, 1366, 768}, {200, 100, 1800, 1000},
            {1, 22, 1364, 741}},
        {"below a panel", {0, 27, 1280, 720}, {40, 10, 1200, 700}, {40, 49, 1200, 693}},
        {"a screen smaller than the minimum", {0, 0, 1024, 560}, {0, 0, 1200, 760}, {1, 22, 1022, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowFrame::fitted(c.frame, titleBar, minimum, {c.area}, c.area), c.expected);
    }
}

TEST(ScreenFit, everySheetAndAlertOpensWhollyOnALaptopScreenWithItsButtonsInView)
{
    using Opened = std::pair<QDialog*, std::vector<QWidget*>>;
    // A case without a second step leaves then empty, and the loop tests for that before calling
    // it.
    struct Case {
        const char* name;
        // Opens the dialog in the window; gives it and the buttons that must be in view.
        std::function<Opened(OpenWindow&)> open;
        // What the author does next in it, which may make it taller.
        std::function<void(OpenWindow&)> then {};
    };
    // Gives back an opener for one format and print setting. Both are captured by value, since the
    // opener runs after this call has returned.
    const auto exportSheet = [](ExportFormat format, PrintAs printAs) {
        return [format, printAs](OpenWindow& start) {
            auto options = ExportOptions::defaults(ProjectKind::novel);
            options.format = format;
            options.printAs = printAs;
            // Saved to the model's defaults before the sheet is shown, so that it opens with these
            // options.
            options.save(start.ferry.id, start.model->defaults());
            start.model->setSelection(SidebarItem::section(start.ferry.sections[0].children[0].id));
            start.model->setShowingExport(true);
            auto* sheet = start.window->exportSheet()->findChild<ExportSheet*>();
            // The sheet is measured once its planning is over, as its contents may still change
            // until then.
            EXPECT_TRUE(waitFor([sheet] { return !sheet->planning(); }, 30000));
            settle();
            return Opened {start.window->exportSheet(), {sheet->cancelButton(), sheet->exportButton()}};
        };
    };
    const auto newProject = [](OpenWindow& start) {
        start.model->setShowingNewProject(true);
        auto* sheet = start.window->newProjectSheet()->findChild<NewProjectSheet*>();
        settle();
        return Opened {start.window->newProjectSheet(), {sheet->cancelButton(), sheet->createButton()}};
    };
    const auto wordTarget = [](OpenWindow& start) {
        start.model->setSelection(SidebarItem::section(start.ferry.sections[0].children[0].id));
        SectionHeader* header = nullptr;
        // The header appears some time after the selection, so the search is repeated until it
        // finds one, and the last result stays in header.
        EXPECT_TRUE(waitFor([&] { return (header = start.window->findChild<SectionHeader*>()) != nullptr; }));
        header->editWordTarget();
        auto* alert = header->wordTargetAlert();
        settle();
        return Opened {alert, {alert->setButton(), alert->cancelButton()}};
    };
    const Case cases[] = {
        {"the export sheet, PDF", exportSheet(ExportFormat::pdf, PrintAs::pages)},
        {"the export sheet, PDF printed as sheets", exportSheet(ExportFormat::pdf, PrintAs::sheets)},
        {"the export sheet, Markdown", exportSheet(ExportFormat::markdown, PrintAs::pages)},
        {"the new-project sheet", newProject},
        {"the new-project sheet, then a children's book", newProject,
            [](OpenWindow& start) {
                auto* sheet = start.window->newProjectSheet()->findChild<NewProjectSheet*>();
                sheet->kindButton(ProjectKind::childrensBook)->click();
            }},
        {"the word-target alert, then what it cannot read", wordTarget,
            [](OpenWindow& start) {
                auto* alert = start.window->findChild<SectionHeader*>()->wordTargetAlert();
                // This text cannot be read as a target, so pressing the button brings up the
                // problem label, which needs room of its own.
                alert->field()->setText(QStringLiteral("12.5k"));
                alert->setButton()->click();
                EXPECT_TRUE(alert->problem()->isVisible());
            }},
        {"the stale suggestion's confirmation",
            [](OpenWindow& start) {
                start.model->setStaleSuggestionToConfirm("sug_gone");
                auto* box = start.window->staleConfirmation();
                settle();
                // The box lists its buttons under their own type, so they are copied into a list
                // of plain widgets.
                std::vector<QWidget*> buttons;
                for (auto* button : box->buttons())
                    buttons.push_back(button);
                return Opened {box, buttons};
            }},
        {"the alert of a failed action",
            [](OpenWindow& start) {
                start.model->setActionError("Cannot move: a section cannot go inside itself");
                auto* box = start.window->alert();
                settle();
                return Opened {box, {box->buttons().front()}};
            }},
    };
    for (const QRect& area : laptops) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on a screen " + std::to_string(area.height()) + " high");
            // The screen comes before the window, so the window opens on it and is destroyed
            // first. Both are made anew for every case, so no dialog or setting is carried over.
            StandInScreen screen(area);
            OpenWindow start(std::nullopt);
            const auto [dialog, buttons] = c.open(start);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->isVisible());
            // Placement is checked before the second step. After that step the dialog may have
            // grown, and it just has to be on the screen still.
            expectPlaced(*dialog, *start.window, area);
            if (c.then) {
                c.then(start);
                settle();
                EXPECT_TRUE(area.contains(dialog->frameGeometry())) << "still on the screen";
            }
            // Checked after the second step, so a dialog that grew must still show its buttons.
            for (const auto* button : buttons)
                EXPECT_TRUE(inView(*button, *dialog)) << button->property("text").toString().toStdString();
            EXPECT_EQ(cutLabels(*dialog), std::vector<std::string>()) << "labels shown whole";
            dialog->close();
            settle();
        }
    }
}

// Opens the export sheet as a PDF, whose form is too tall for the 768 screen, then switches to a
// shorter form to see that the sheet shrinks again.
TEST(ScreenFit, aSheetTallerThanTheScreenScrollsItsFormBetweenTitleAndButtons)
{
    StandInScreen screen(laptops[0]);
    OpenWindow start(std::nullopt);
    auto options = ExportOptions::defaults(ProjectKind::novel);
    options.format = ExportFormat::pdf;
    options.save(start.ferry.id, start.model->defaults());
    start.model->setShowingExport(true);
    auto* dialog = start.window->exportSheet();
    auto* sheet = dialog->findChild<ExportSheet*>();
    auto* frame = dialog->findChild<SheetFrame*>();
    settle();
    auto* bar = frame->bodyArea()->verticalScrollBar();
    // A scroll bar's maximum is above 0 when the content is taller than the view, and 0 when all
    // of it fits.
    EXPECT_GT(bar->maximum(), 0) << "the form scrolls";
    EXPECT_EQ(dialog->frameGeometry().height(), laptops[0].height()) << "as tall as the screen";

    // Back to Markdown: the form fits, and the sheet is as tall as its parts again.
    sheet->formatPicker()->setCurrentIndex(0);
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    Q_EMIT sheet->formatPicker()->activated(0);
    // The new height may come some events later, so it is waited for before the scroll bar is
    // read.
    EXPECT_TRUE(waitFor([dialog] { return dialog->height() < 600; }));
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_TRUE(laptops[0].contains(dialog->frameGeometry()));
}

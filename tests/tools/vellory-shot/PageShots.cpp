/*
 * Builds shots of the pages and panels around a project: the book and layout settings, writing
 * progress, the overview, and a page put together from sample parts. Single panels are set on
 * paper by onPaper, while whole pages are returned as their own widget. The book and progress
 * shots work on a local copy of the project and leave the library alone; the two overview shots
 * edit the store and read the project again afterwards.
 */
#include "book/BookPanel.h"
#include "book/LayoutMenu.h"
#include "book/MarginFields.h"
#include "book/TrimPicker.h"
#include "core/AppModel.h"
#include "model/records/ProjectTemplate.h"
#include "overview/Page.h"
#include "overview/progress/ProgressPanel.h"
#include "overview/project/OverviewView.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "store/ProjectOperations.h"
#include "store/SectionOperations.h"
#include "tools/vellory-shot/ShotPictures.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/BoxEditor.h"
#include "widgets/Chip.h"
#include "widgets/DetailRow.h"
#include "widgets/FlowLayout.h"
#include "widgets/Fonts.h"
#include "widgets/LabeledBox.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/RowMenu.h"
#include "widgets/Rule.h"
#include "window/VelloryApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace vellory::shot {

namespace {

QLabel* valueLabel(const QString& text)
{
    auto* label = app::plainLabel(text);
    label->setFont(app::sansFont(13));
    app::Palette::setTextColor(*label, app::Palette::ink());
    return label;
}

// A details card of two rows with a hairline between them.
QWidget* detailsCard()
{
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new app::DetailRow(QStringLiteral("Author"), valueLabel(QStringLiteral("Ines Mora"))));
    layout->addWidget(new app::Rule);
    auto* role = new QWidget;
    auto* roleLayout = new QHBoxLayout(role);
    roleLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the text the spare width and pushes the menu to the right edge.
    roleLayout->addWidget(valueLabel(QStringLiteral("Ferryman, keeps the night crossing")), 1);
    auto* menu = new app::RowMenu(QStringLiteral("Remove attribute"));
    menu->setMoves(true, false);
    roleLayout->addWidget(menu);
    layout->addWidget(new app::DetailRow(QStringLiteral("Role"), role));
    rows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return new app::LabeledBox(QStringLiteral("Details"), app::Palette::panel(), rows);
}

QWidget* chipsBox()
{
    auto* chips = new QWidget;
    auto* flow = new app::FlowLayout(6, 6, chips);
    for (const char* name : {"The Last Crossing", "Far Shore", "Harbour Lights", "The Lamp Room", "Low Water",
             "The Signal Station", "Breakwater", "A Ticket for Two", "The Crossing Back"})
        flow->addWidget(app::Chip::withText(QString::fromUtf8(name), false));
    for (const char* name : {"Night Tide", "The Pier", "Salt Road"})
        flow->addWidget(app::Chip::withText(QString::fromUtf8(name), true));
    chips->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return new app::LabeledBox(QStringLiteral("Appears in"), app::Palette::panel(), chips);
}

QWidget* bookBox()
{
    auto* fields = new QWidget;
    fields->setFont(app::sansFont(13));
    auto* layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* trim = new app::TrimPicker;
    trim->setTrim(TrimSize::custom(130, 198.5));
    auto* margins = new app::MarginFields;
    margins->setMargins({18, 20, 22, 16}, true);
    layout->addWidget(new app::DetailRow(QStringLiteral("Trim size"), trim));
    layout->addWidget(new app::Rule);
    layout->addWidget(new app::DetailRow(QStringLiteral("Margins"), margins));
    fields->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return new app::LabeledBox(QStringLiteral("Book"), app::Palette::panel(), fields);
}

// The widget on a page's paper, inset as on a page.
Shot onPaper(QWidget* content)
{
    auto page = std::make_unique<QWidget>();
    app::Palette::setFill(*page, app::Palette::paper());
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(40, 32, 40, 32);
    layout->addWidget(content);
    // Takes the rest of the height, so the content stays at the top at its own height.
    layout->addStretch(1);
    auto* shown = page.get();
    return Shot {shown, std::move(page)};
}

// The panel alone on a page's paper.
Shot progressOf(app::VelloryApp& app, const Project& project)
{
    // The panel gets the store and the project separately, so a project can be passed here that
    // differs from the one in the library.
    auto* panel = new app::ProgressPanel(app.model().store());
    panel->setProject(project);
    return onPaper(panel);
}

// The Night Ferry as a picture book: a spread and two pages after its chapters, on A5 with
// facing pages and a bleed, pages laid out picture left by default.
Project pictureBook(const Project& nightFerry)
{
    // A copy: the added sections exist only in it, and the library keeps the novel as it was.
    auto project = nightFerry;
    project.kind = ProjectKind::childrensBook;
    project.sections.push_back(Section {.id = "sec_zzzzzzza", .title = "The Harbour", .kind = SectionKind::spread});
    // Has no layout of its own, so the default for pages set below applies to it, while the next
    // page brings its own.
    project.sections.push_back(Section {.id = "sec_zzzzzzzb", .title = "Lamps", .kind = SectionKind::page});
    project.sections.push_back(Section {.id = "sec_zzzzzzzc",
        .title = "Night Crossing",
        .kind = SectionKind::page,
        .layout = SectionLayout {.kind = LayoutKind::textLeftPictureRight, .textPosition = TextPosition::third}});
    // Starts from the standard layout, so only the kind is changed and the other fields keep their
    // values.
    auto pictureLeft = SectionLayout::standard;
    pictureLeft.kind = LayoutKind::pictureLeftTextRight;
    project.page = PageSetup {.trim = TrimSize::a5,
        .facingPages = true,
        .margins = {15, 18, 20, 15},
        .bleedMM = 3,
        .chaptersOpenRecto = true,
        .layouts = {{SectionKind::page, pictureLeft}}};
    return project;
}

} // namespace

Shot bookPanel(app::VelloryApp& app)
{
    return onPaper(new app::BookPanel(app.model(), pictureBook(app.model().store().projects().front())));
}

Shot layoutMenu(app::VelloryApp& app)
{
    const auto project = pictureBook(app.model().store().projects().front());
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // pictureBook puts the page with its own layout last, so back() gives the menu a layout that
    // differs from the default for pages.
    auto* menu = new app::LayoutMenu(app.model(), project, project.sections.back());
    row->addWidget(menu);
    row->addStretch(1);
    auto shot = onPaper(header);
    auto* popup = menu->layoutMenu();
    // The popup is not opened, so it is polished and sized by hand; the style and font have to be
    // applied before the size is worked out from them.
    popup->ensurePolished();
    popup->adjustSize();
    shot.overlay = popup;
    // Worked out on request, because the menu has its place on the page only after layout: 2
    // pixels below its lower left corner. mapTo needs the page to be an ancestor of the menu,
    // which it is through header.
    shot.overlayAt = [menu, page = shot.widget] { return menu->mapTo(page, QPoint(0, menu->height() + 2)); };
    return shot;
}

Shot progress(app::VelloryApp& app)
{
    auto project = app.model().store().projects().front();
    // Some twelve thousand words written so far.
    std::string draft;
    for (int word = 0; word < 12000; ++word)
        draft += "tide ";
    project.sections[0].blocks.push_back(Block {.id = "blk_zzzzzzzz", .text = draft});
    // Counted after the draft is added, so the history below can end at this number.
    const auto words = project.wordCount();
    project.wordTarget = 80000;
    project.deadline = CalendarDay {2025, 5, 30};
    // Two weeks of writing, one day that cut more than it wrote, and today under way.
    const std::int64_t nets[] = {0, 850, 1200, 0, 640, 1500, 980, -420, 1100, 0, 1320, 760, 1410, 560};
    // The nets add up to 9,900, so the history starts 9,900 below the present count and its last
    // day ends exactly on it.
    std::int64_t total = 0;
    for (const auto net : nets)
        total += net;
    std::int64_t start = words - total;
    std::vector<DayProgress> records;
    for (int index = 0; index < 14; ++index) {
        // A day without a change gets no record: three of the fourteen are 0, which leaves eleven.
        // The day that cut words, index 7, goes on record with an end 420 below its start.
        if (nets[index] != 0)
            records.push_back({CalendarDay {2025, 3, 1 + index}, start, start + nets[index]});
        // Moved on after the record is made, so that the next one starts where this one ended.
        start += nets[index];
    }
    project.progress = records;
    return progressOf(app, project);
}

Shot progressEmpty(app::VelloryApp& app)
{
    return progressOf(app, app.model().store().projects().front());
}

Shot pageParts(app::VelloryApp& app)
{
    const auto project = app.model().store().projects().front();
    // The title is the project's own, but the list beside it is fixed text, so "12,480 words" is
    // not counted from the project. The empty callback ignores what it is handed.
    auto page = std::make_unique<app::Page>(QString::fromStdString(project.title),
        QStringList {QStringLiteral("Novel"), QStringLiteral("12,480 words"), QStringLiteral("3 chapters")},
        [](const QString&) {});
    page->addContent(detailsCard());
    auto* synopsis = new app::BoxEditor(QStringLiteral("What the book is about, in a paragraph"));
    synopsis->syncText(QString::fromStdString(project.synopsis));
    page->addContent(new app::LabeledBox(QStringLiteral("Synopsis"), app::Palette::panel(), synopsis));
    page->addContent(chipsBox());
    page->addContent(bookBox());
    auto* shown = page.get();
    return Shot {shown, std::move(page)};
}

} // namespace vellory::shot

namespace vellory::shot {

// The whole overview of The Night Ferry.
Shot overview(app::VelloryApp& app)
{
    auto& store = app.model().store();
    // A picture on the first chapter's card and, through its chapter, on the part's.
    const auto& chapterID = store.projects().front().sections[0].children[0].id;
    Block illustration {
        .id = "blk_shotpict", .kind = BlockKind::illustration, .text = std::string("The harbour at dawn")};
    // The block goes in first, at position 0, because the picture is set on it by its identifier.
    store.blocks().insert({illustration}, chapterID, 0);
    store.pictures().set(illustration.id, shotPicturePNG(ShotPicture::harbour));
    // Read from the store again, so the view gets the project with the picture in it.
    auto view = std::make_unique<app::OverviewView>(app.model(), store.projects().front());
    auto* shown = view.get();
    return Shot {shown, std::move(view)};
}

// The overview of an empty novel: no sections, no words, no target.
Shot overviewNew(app::VelloryApp& app)
{
    auto& store = app.model().store();
    ProjectTemplate novel;
    novel.kind = ProjectKind::novel;
    // A copy, so the loop can run over its sections while the store removes them.
    const auto project = store.library().create("", novel, "", "en");
    // Its made-up sections have new identifiers every time, and so new art: the shot shows none.
    for (const auto& section : project.sections)
        store.sections().remove(section.id);
    // Fetched again, since project still lists the removed sections.
    auto view = std::make_unique<app::OverviewView>(app.model(), *store.findProject(project.id));
    auto* shown = view.get();
    return Shot {shown, std::move(view)};
}

} // namespace vellory::shot

/*
 * Edits a project's page setup, in a loop that runs through the store. A control's signal goes to
 * writePage or chooseLayout, which send a changed setup to the library and leave the controls
 * alone; setProject is what brings values back into them. It keeps a copy of the project in
 * project_ and the setup worked out from it and the defaults in page_, and the layout rows are
 * drawn from both. The owner must therefore call setProject whenever the project or the defaults
 * change, or the panel shows old values.
 */
#include "book/BookPanel.h"

#include "book/MarginFields.h"
#include "book/MillimetreField.h"
#include "book/TrimPicker.h"
#include "core/AppModel.h"
#include "export/EffectivePageSetup.h"
#include "model/file/RawValue.h"
#include "model/records/PageSetupRules.h"
#include "model/records/SectionLayouts.h"
#include "model/records/TrimSizeText.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/CapsLabel.h"
#include "widgets/DetailRow.h"
#include "widgets/Fonts.h"
#include "widgets/KeyedRows.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Rule.h"
#include "widgets/ViewModifiers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include <array>
#include <set>

namespace vellory::app {

namespace {

// The position here is also the index in each layout menu: the menus are filled in this order, a
// choice is translated back through it, and the current layout is found by it.
constexpr std::array<LayoutKind, 3> layoutKindsInOrder {
    LayoutKind::flow, LayoutKind::pictureLeftTextRight, LayoutKind::textLeftPictureRight};

QLabel* smallMuted(const QString& text)
{
    auto* label = plainLabel(text);
    label->setFont(sansFont(12));
    Palette::setTextColor(*label, Palette::muted());
    return label;
}

// A row of a field, "mm" and a note, 6 apart.
QWidget* fieldWithNote(MillimetreField* field, QLabel* note)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(field, 0, Qt::AlignVCenter);
    layout->addWidget(smallMuted(QStringLiteral("mm")), 0, Qt::AlignVCenter);
    note->setWordWrap(true);
    layout->addWidget(note, 1, Qt::AlignVCenter);
    return row;
}

// Simply adds an "s", which suits only labels with a regular plural.
QString pluralLabel(SectionKind kind)
{
    return qtText(label(kind)) + QStringLiteral("s");
}

void setChecked(QCheckBox& box, bool checked)
{
    // Putting in a stored value is not an edit, so the box's signals stay silent meanwhile.
    const QSignalBlocker blocker(&box);
    box.setChecked(checked);
}

} // namespace

BookPanel::BookPanel(AppModel& model, const Project& project, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , summary_(smallMuted({}))
    , trim_(new TrimPicker)
    , facing_(new QCheckBox(QStringLiteral("Left and right pages, mirrored margins")))
    , margins_(new MarginFields)
    , bleed_(new MillimetreField(PageSetupBounds::bleed))
    , bleedNote_(smallMuted({}))
    , paper_(new MillimetreField(PageSetupBounds::paperThickness))
    , chapters_(new QCheckBox(QStringLiteral("Open on a right-hand page")))
    , layoutsRule_(new Rule)
    , layoutsRow_(nullptr)
    , layoutRows_(new QVBoxLayout)
    , layoutsNote_(smallMuted({}))
{
    setFont(sansFont(13));
    facing_->setToolTip(QStringLiteral(
        "Inside margins by the fold, and page numbers on the outside corners counted from the title page."));
    bleed_->setAccessibleName(QStringLiteral("Bleed in mm"));
    paper_->setAccessibleName(QStringLiteral("Paper thickness in mm"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 0);
    auto* caption = new CapsLabel(QStringLiteral("Book · the page PDF export lays out on"), 11);
    Palette::setTextColor(*caption, Palette::muted());
    header->addWidget(caption);
    header->addStretch(1);
    header->addWidget(summary_);

    auto* layouts = new QWidget;
    auto* layoutsLayout = new QVBoxLayout(layouts);
    layoutsLayout->setContentsMargins(0, 0, 0, 0);
    layoutsLayout->setSpacing(6);
    layoutRows_->setContentsMargins(0, 0, 0, 0);
    layoutRows_->setSpacing(6);
    layoutsLayout->addLayout(layoutRows_);
    layoutsNote_->setWordWrap(true);
    layoutsLayout->addWidget(layoutsNote_);
    // Has to exist before setProject runs at the end of the constructor, since showLayouts goes
    // through it.
    layoutRowsByKind_ = std::make_unique<KeyedRows>(*layoutRows_);

    auto* paperNote
        = smallMuted(QStringLiteral("One leaf. 0.1 for 80 g/m² office paper. Used for creep when printing on sheets "
                                    "to fold."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    // The order of this list is the order of the rows on the panel.
    const std::pair<const char*, QWidget*> rows[] = {
        {"Trim size", trim_},
        {"Facing pages", facing_},
        {"Margins", margins_},
        {"Bleed", fieldWithNote(bleed_, bleedNote_)},
        {"Paper", fieldWithNote(paper_, paperNote)},
        {"Chapters", chapters_},
    };
    bool first = true;
    for (const auto& [name, control] : rows) {
        // Rules go between rows, so the first row has none above it. The one above Layouts is a
        // member instead, because it is hidden together with that row.
        if (!first)
            layout->addWidget(new Rule);
        first = false;
        layout->addWidget(new DetailRow(QString::fromUtf8(name), control));
    }
    layout->addWidget(layoutsRule_);
    layoutsRow_ = new DetailRow(QStringLiteral("Layouts"), layouts);
    layout->addWidget(layoutsRow_);

    // The handlers below each change one part of the setup. The inner functions may capture their
    // value by reference, because writePage calls them before it returns and does not keep them.
    connect(trim_, &TrimPicker::trimWritten, this,
        [this](const TrimSize& trim) { writePage([&](PageSetup& page) { page.trim = trim; }); });
    connect(facing_, &QCheckBox::clicked, this,
        [this](bool on) { writePage([&](PageSetup& page) { page.facingPages = on; }); });
    connect(margins_, &MarginFields::marginsWritten, this,
        [this](const Margins& margins) { writePage([&](PageSetup& page) { page.margins = margins; }); });
    connect(bleed_, &MillimetreField::valueWritten, this,
        [this](double bleed) { writePage([&](PageSetup& page) { page.bleedMM = bleed; }); });
    connect(paper_, &MillimetreField::valueWritten, this,
        [this](double paper) { writePage([&](PageSetup& page) { page.paperThicknessMM = paper; }); });
    connect(chapters_, &QCheckBox::clicked, this,
        [this](bool on) { writePage([&](PageSetup& page) { page.chaptersOpenRecto = on; }); });

    // Comes last because it fills every control and the Layouts row, which is null until just
    // above.
    setProject(project);
}

// Defined here, where KeyedRows is a complete type, as deleting it through its unique_ptr
// requires.
BookPanel::~BookPanel() = default;

// Picks the section kinds that get a row under Layouts. Two sources are joined: pages and spreads
// the project really contains, and kinds whose default layout has a picture. The second keeps such
// a default open to change even when the project has no section of that kind.
std::vector<SectionKind> BookPanel::layoutKinds(const Project& project, const PageSetup& page)
{
    std::set<SectionKind> wanted;
    for (const auto& row : flatSections(project)) {
        if (row.section.kind == SectionKind::page || row.section.kind == SectionKind::spread)
            wanted.insert(row.section.kind);
    }
    for (const auto& [kind, layout] : page.layouts) {
        if (isPicture(layout.kind))
            wanted.insert(kind);
    }
    std::vector<SectionKind> kinds;
    // Walking the table gives its order and lists each kind once. A project with five spreads and
    // a picture layout set for spreads still gets one row for them.
    for (const auto& [kind, raw] : RawValues<SectionKind>::table) {
        if (wanted.count(kind) != 0)
            kinds.push_back(kind);
    }
    return kinds;
}

// Names only what is in use: facing pages with a bleed of 3 give the trim size followed by " ·
// facing · bleed", and a bleed of 0 is left out.
QString BookPanel::summary(const PageSetup& page)
{
    QStringList parts {qtText(label(page.trim))};
    if (page.facingPages)
        parts << QStringLiteral("facing");
    if (page.bleedMM > 0)
        parts << QStringLiteral("bleed");
    return parts.join(QStringLiteral(" · "));
}

PageSetup BookPanel::effectivePage() const
{
    return effectivePageSetup(model_.defaults(), project_);
}

void BookPanel::writePage(const std::function<void(PageSetup&)>& change)
{
    // Starts from the effective setup and stores it whole. After the first edit, say of the bleed,
    // the project therefore also carries the margins, trim and other values that had come from the
    // defaults until then.
    auto page = effectivePage();
    change(page);
    // Taken into a local so that the write keeps its target even if setProject replaces project_
    // while it runs.
    const auto projectID = project_.id;
    model_.perform([&] { model_.store().library().setPageSetup(projectID, page); });
}

void BookPanel::chooseLayout(SectionKind kind, LayoutKind layoutKind)
{
    const auto found = page_.layouts.find(kind);
    // A kind with no entry starts from the standard layout. Only the layout's kind is replaced, so
    // whatever else the stored layout holds is kept.
    auto layout = found == page_.layouts.end() ? SectionLayout::standard : found->second;
    layout.kind = layoutKind;
    const auto projectID = project_.id;
    // The setup as now shown goes along with the new layout; like the ID, it is a copy that
    // setProject cannot change midway.
    const auto page = page_;
    model_.perform([&] { model_.store().library().setDefaultLayout(projectID, kind, layout, false, page); });
}

void BookPanel::setProject(const Project& project)
{
    // The order matters: effectivePage reads project_, and everything below, showLayouts included,
    // reads page_.
    project_ = project;
    page_ = effectivePage();
    const auto text = summary(page_);
    if (summary_->text() != text)
        summary_->setText(text);
    trim_->setTrim(page_.trim);
    setChecked(*facing_, page_.facingPages);
    // The margins are given the facing setting too, so this call is needed when only that setting
    // has changed.
    margins_->setMargins(page_.margins, page_.facingPages);
    bleed_->setValue(page_.bleedMM);
    bleedNote_->setText(page_.bleedMM > 0 ? QStringLiteral("Each PDF page is the trim size plus the bleed, for a print shop.")
                                          : QStringLiteral("None. 3 mm is usual for a print shop."));
    paper_->setValue(page_.paperThicknessMM);
    setChecked(*chapters_, page_.chaptersOpenRecto);
    // Without facing pages the box is greyed but keeps showing the stored choice, which is there
    // again once they are turned on.
    chapters_->setEnabled(page_.facingPages);
    chapters_->setToolTip(page_.facingPages
            ? QStringLiteral("A blank left-hand page goes before a chapter that would open on the left.")
            : QStringLiteral("Turn on facing pages first."));
    showLayouts();
}

void BookPanel::showLayouts()
{
    kinds_ = layoutKinds(project_, page_);
    // With no kind to set, the rule goes as well as the row, so the panel does not end in a stray
    // line.
    layoutsRule_->setVisible(!kinds_.empty());
    layoutsRow_->setVisible(!kinds_.empty());
    std::vector<std::string> ids;
    QStringList names;
    for (const auto kind : kinds_) {
        // A kind's raw value is the key of its row; layoutMenu looks rows up by the same key.
        ids.emplace_back(rawValue(kind));
        names << qtText(label(kind)).toLower();
    }
    // The first function builds the row for a kind and connects its menu; the second sets the menu
    // to the current layout. The selection belongs in the second, so that it can be set again on a
    // row that already exists.
    layoutRowsByKind_->apply(
        ids,
        [this](const std::string& id) -> QWidget* {
            // The ID was made from a kind by rawValue just above, so turning it back cannot come
            // up empty.
            const auto kind = *fromRawValue<SectionKind>(id);
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
            auto* name = smallMuted(pluralLabel(kind));
            name->setFixedWidth(64);
            layout->addWidget(name, 0, Qt::AlignVCenter);
            auto* menu = new QComboBox;
            // Both the updating function below and layoutMenu find the box by this object name;
            // all three must use the same one.
            menu->setObjectName(QStringLiteral("menu"));
            menu->setAccessibleName(pluralLabel(kind));
            for (const auto layoutKind : layoutKindsInOrder)
                menu->addItem(qtText(title(layoutKind)));
            layout->addWidget(menu, 0, Qt::AlignVCenter);
            layout->addStretch(1);
            connect(menu, &QComboBox::activated, this, [this, kind](int index) {
                // The index is checked before the cast, since a negative one would turn into a
                // huge position in the array.
                if (index >= 0 && index < static_cast<int>(layoutKindsInOrder.size()))
                    chooseLayout(kind, layoutKindsInOrder[static_cast<std::size_t>(index)]);
            });
            return row;
        },
        [this](QWidget& row, const std::string& id, std::size_t) {
            const auto kind = *fromRawValue<SectionKind>(id);
            const auto found = page_.layouts.find(kind);
            // A kind without an entry is shown as flow.
            const auto current = found == page_.layouts.end() ? LayoutKind::flow : found->second.kind;
            auto* menu = row.findChild<QComboBox*>(QStringLiteral("menu"));
            // Showing the stored layout must not look like a choice made by the user.
            const QSignalBlocker blocker(menu);
            for (std::size_t index = 0; index < layoutKindsInOrder.size(); ++index) {
                if (layoutKindsInOrder[index] == current)
                    menu->setCurrentIndex(static_cast<int>(index));
            }
        });
    // Two names are joined as "How each page and spread goes onto its pages". With no names the
    // sentence has a gap, but the row that holds it is hidden then.
    layoutsNote_->setText(QStringLiteral("How each ") + names.join(QStringLiteral(" and "))
        + QStringLiteral(" goes onto its pages, unless it has its own layout (in its header)."));
}

QComboBox* BookPanel::layoutMenu(SectionKind kind) const
{
    auto* row = layoutRowsByKind_->row(std::string(rawValue(kind)));
    // Null for a kind that has no row at present, so callers have to check.
    return row ? row->findChild<QComboBox*>(QStringLiteral("menu")) : nullptr;
}

void BookPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A widget paints before its children, so the card lies beneath the rows.
    drawCard(painter, rect(), Palette::panel(), 12);
}

} // namespace vellory::app

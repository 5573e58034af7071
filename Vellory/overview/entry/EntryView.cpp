/*
 * Assembles an entry's page from its boxes and keeps it in step with the store. The store
 * subscription only notes what changed, as a reach or as typed fields, and schedules showChanges,
 * which then handles the collected notes together. A project-wide change redraws the page through
 * refresh; a narrower one updates just the boxes it can affect, with showTyping choosing them
 * field by field. After a name is typed, the list of appearances waits for a pause.
 */
#include "overview/entry/EntryView.h"

#include "core/AppModel.h"
#include "core/EntryDeleteConfirmation.h"
#include "model/records/ManuscriptKinds.h"
#include "model/tree/ProjectTree.h"
#include "overview/Page.h"
#include "overview/TypedText.h"
#include "overview/entry/EntryAliasesBox.h"
#include "overview/entry/EntryAppearances.h"
#include "overview/entry/EntryAttributesBox.h"
#include "overview/entry/EntryBeatsBox.h"
#include "overview/entry/EntryImagesBox.h"
#include "overview/entry/EntryKindMenu.h"
#include "overview/entry/EntryRelationsBox.h"
#include "sections/SectionEntryLinks.h"
#include "store/LibraryStore.h"
#include "store/TypingPath.h"
#include "widgets/BoxEditor.h"
#include "widgets/EditableTitle.h"
#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/LabeledBox.h"
#include "widgets/MenuTextButton.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/QtText.h"
#include "widgets/Shown.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vellory::app {

namespace {

// Counts the sections linked to the entry, each once; a section that merely names it in its text
// does not count.
std::size_t appearanceCount(const Project& project, const std::string& entryID)
{
    const auto rows = flatSections(project);
    return static_cast<std::size_t>(std::count_if(rows.cbegin(), rows.cend(), [&](const FlatSection& row) {
        const auto& ids = row.section.entryIDs;
        return std::find(ids.cbegin(), ids.cend(), entryID) != ids.cend();
    }));
}

// The page's column of boxes, narrower than the page when the page is wide. A layout asks the
// column's layout for its height at the width the page offers, not at the narrower width the column
// takes; asked so, each box would be measured at a width it is never given.
class BoundedColumn : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    int heightForWidth(int width) const override { return QVBoxLayout::heightForWidth(bounded(width)); }
    int minimumHeightForWidth(int width) const override
    {
        return QVBoxLayout::minimumHeightForWidth(bounded(width));
    }

private:
    // Caps an offered width at what the column can take. With a maximum of 680 and no margins, an
    // offer of 900 is measured at 680 and one of 500 stays 500. Without a parent widget there is
    // no maximum to read, so the width passes unchanged.
    int bounded(int width) const
    {
        const auto* column = parentWidget();
        if (!column)
            return width;
        const auto margins = contentsMargins();
        return std::min(width, column->maximumWidth() - margins.left() - margins.right());
    }
};

// Only a count of 1 goes without the "s": "0 sections", "1 section", "2 sections". The noun must
// therefore be one that takes a plain "s".
QString counted(std::size_t count, const char* noun)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(noun)
        + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

EntryView::EntryView(AppModel& model, const Project& project, const CodexEntry& entry, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(project.id)
    , entryID_(entry.id)
    , entry_(entry)
    , show_(model.queue(), [this] { showChanges(); })
{
    auto& store = model.store();
    page_ = new Page(qtText(entry.name), facts(project, entry), [this, &store](const QString& name) {
        store.typing().type({TypedField::Name::entryName, entryID_}, name.toStdString());
    });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);

    auto* column = new QWidget;
    column->setMaximumWidth(680);
    // Constructing the layout on the column makes the column its parentWidget, and that is where
    // bounded reads the maximum width set above.
    auto* boxes = new BoundedColumn(column);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(24);
    page_->addContent(column);

    aliases_ = new EntryAliasesBox(model, projectID_, entry, column);
    boxes->addWidget(aliases_);

    summary_ = new BoxEditor(QStringLiteral("Who or what this is, in a sentence or two."));
    typeInto(*summary_, store, {TypedField::Name::entrySummary, entryID_});
    boxes->addWidget(new LabeledBox(QStringLiteral("Summary"), Palette::panel(), summary_, column));

    attributes_ = new EntryAttributesBox(model, projectID_, entryID_, column);
    boxes->addWidget(attributes_);
    relations_ = new EntryRelationsBox(model, projectID_, entryID_, column);
    boxes->addWidget(relations_);
    beats_ = new EntryBeatsBox(model, projectID_, entryID_, column);
    boxes->addWidget(beats_);

    images_ = new EntryImagesBox(model, projectID_, entryID_, column);
    boxes->addWidget(images_);

    notes_ = new BoxEditor(QStringLiteral("Anything longer: history, voice samples, open questions."));
    typeInto(*notes_, store, {TypedField::Name::entryBody, entryID_});
    boxes->addWidget(new LabeledBox(QStringLiteral("Notes"), Palette::panel(), notes_, column));

    appearances_ = new EntryAppearances(model, entryID_);
    boxes->addWidget(new LabeledBox(QStringLiteral("Appears in"), Palette::panel(), appearances_, column));

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    kind_ = new MenuTextButton(column);
    kind_->setObjectName(QStringLiteral("kind"));
    kind_->setFont(sansFont(12, QFont::Medium));
    kind_->setToolTip(QStringLiteral("Change what kind of entry this is"));
    kindMenu_ = new EntryKindMenu(model, entryID_, kind_);
    kind_->setMenu(kindMenu_);
    bottom->addWidget(kind_);
    bottom->addStretch(1);
    delete_ = new PillButton(QStringLiteral("Delete Entry"), false, {}, column);
    connect(delete_, &QAbstractButton::clicked, this, [this] { confirmDelete(); });
    bottom->addWidget(delete_);
    boxes->addLayout(bottom);

    storeSubscription_ = store.subscribe([this](const StoreChange& change) {
        // Only changes to the projects property of this page's own project matter here.
        if (change.property != StoreChange::Property::projects || change.projectID != projectID_)
            return;
        const auto& scope = change.scope;
        // A typed change without a block ID is kept as its field and whether it was typed on this
        // entry. typed_ is a set, so three letters typed in this entry's summary before
        // showChanges runs leave one element, while a name typed here and one typed on another
        // entry stay two.
        if (scope.typedField && !scope.blockID) {
            typed_.emplace(*scope.typedField, scope.entryID == entryID_);
            show_.schedule();
            return;
        }
        // Keeps the widest reach since the last showChanges: no section ID means the whole
        // project, a section ID alone the section, and a block ID with it only the block. A block
        // change followed by a section change leaves section. This needs the enumerators to be
        // ordered from nothing through block and section to project.
        reach_ = std::max(reach_,
            !scope.sectionID    ? Reach::project
                : scope.blockID ? Reach::block
                                : Reach::section);
        show_.schedule();
    });
    refresh(project, entry);
    if (model.takeNaming(entryID_)) {
        // The page's own focus, which it takes as it comes on screen: letters typed meanwhile reach it.
        page_->editableTitle()->beginEditing();
        page_->editableTitle()->field()->setFocus(Qt::OtherFocusReason);
    }
}

// The delayed call captures this page, so it must not run once the page is gone.
EntryView::~EntryView()
{
    pendingMentions_.cancel();
}

void EntryView::showChanges()
{
    // Both notes are taken and cleared first, so a change that arrives while the boxes are being
    // updated counts towards the next run and is not lost.
    const auto reach = std::exchange(reach_, Reach::nothing);
    const auto typed = std::exchange(typed_, {});
    const auto current = model_.store().findProject(projectID_);
    const auto* changed = current ? model_.queries().entry(projectID_, entryID_) : nullptr;
    // The project or the entry may have been removed since the change was noted; the page is then
    // left as it is.
    if (!changed)
        return;
    // refresh fills every box the typed fields could touch, so the typed set is not needed after
    // it.
    if (reach == Reach::project) {
        refresh(*current, *changed);
        return;
    }
    // refresh does this itself; on the narrower paths it is done here, so that confirmDelete asks
    // about the current entry.
    entry_ = *changed;
    // A section change can alter how many sections link the entry, so the facts are worked out
    // again; a block change leaves them alone.
    if (reach == Reach::section) {
        page_->setFacts(facts(*current, *changed));
        beats_->show(*current, *changed);
    }
    if (reach >= Reach::block)
        appearances_->show(*current, *changed);
    showTyping(*current, *changed, typed);
}

void EntryView::showTyping(const Project& project, const CodexEntry& entry, const std::set<Typed>& typed)
{
    using Name = TypedField::Name;
    // Fields typed on other entries are skipped except for names and relation labels, which can
    // show on this page too.
    for (const auto& [field, own] : typed) {
        switch (field) {
        case Name::entryName:
            // Another entry's name shows among the relations; any name may change who is named where.
            if (own) {
                page_->setTitle(qtText(entry.name));
                aliases_->show(entry);
            } else {
                relations_->show(project, entry);
            }
            showMentionsAfterPause();
            break;
        case Name::entrySummary:
            if (own)
                summary_->syncText(qtText(entry.summary));
            break;
        case Name::entryBody:
            if (own)
                notes_->syncText(qtText(entry.body));
            break;
        case Name::attributeKey:
        case Name::attributeValue:
            if (own)
                attributes_->show(entry);
            break;
        case Name::beatText:
            if (own)
                beats_->show(project, entry);
            break;
        case Name::relationLabel:
            // The other entry's relations to this one show here too.
            relations_->show(project, entry);
            break;
        case Name::imageCaption:
            if (own)
                images_->show(project, entry);
            break;
        case Name::sectionTitle:
            appearances_->show(project, entry);
            beats_->show(project, entry);
            break;
        // Nothing is redrawn for these here. A typed change that carries a block ID does not get
        // this far, as the subscription counts it in reach_. With no default case, a compiler that
        // checks switches over enums can point out a name that is not listed.
        case Name::blockText:
        case Name::sectionSynopsis:
        case Name::projectTitle:
        case Name::projectAuthor:
        case Name::projectLanguage:
        case Name::projectSynopsis:
        case Name::projectStyleGuide:
        case Name::projectWordTarget:
        case Name::artDirectionNotes:
            break;
        }
    }
}

// Each call cancels the one before, so the list is updated once, typingPause after the last name
// change, and not at each letter. The project and the entry are looked up again when the delay
// ends, since either may have changed or gone by then.
void EntryView::showMentionsAfterPause()
{
    pendingMentions_.cancel();
    pendingMentions_ = model_.queue().postAfter(SectionEntryLinks::typingPause, [this] {
        const auto current = model_.store().findProject(projectID_);
        if (const auto* entry = current ? model_.queries().entry(projectID_, entryID_) : nullptr)
            appearances_->show(*current, *entry);
    });
}

// A plotline linked in three sections with one beat gives its kind, "In 3 sections" and "1 beat".
// Other kinds get no beat count, even if they hold beats.
QStringList EntryView::facts(const Project& project, const CodexEntry& entry)
{
    QStringList facts {qtText(label(entry.kind)),
        QStringLiteral("In ") + counted(appearanceCount(project, entry.id), "section")};
    if (entry.kind == EntryKind::plotline)
        facts.append(counted(entry.beats.size(), "beat"));
    return facts;
}

// Brings the whole page in line with the given entry. The constructor calls it once the boxes
// exist, and showChanges calls it for project-wide changes; fullRefreshes_ counts both.
void EntryView::refresh(const Project& project, const CodexEntry& entry)
{
    ++fullRefreshes_;
    entry_ = entry;
    page_->setTitle(qtText(entry.name));
    page_->setFacts(facts(project, entry));
    summary_->syncText(qtText(entry.summary));
    notes_->syncText(qtText(entry.body));
    attributes_->show(entry);
    relations_->show(project, entry);
    beats_->show(project, entry);
    // An entry that is no longer a plotline but still has beats keeps the box, so its beats stay
    // in reach.
    setShown(*beats_, entry.kind == EntryKind::plotline || !entry.beats.empty());
    appearances_->show(project, entry);
    aliases_->show(entry);
    kind_->setText(EntryKindMenu::title(entry.kind));
    kindMenu_->setKind(entry.kind);
    images_->show(project, entry);
}

void EntryView::commitPendingEdits()
{
    aliases_->commit();
}

// Asks about entry_ as last shown; the entry is deleted only when the callback runs.
QMessageBox* EntryView::confirmDelete()
{
    return confirmEntryDeletion(*this, entry_, [this] {
        // The page may go away with the selection; keep what the call needs.
        auto& model = model_;
        const auto entryID = entryID_;
        model.deleteEntry(entryID);
    });
}

} // namespace vellory::app

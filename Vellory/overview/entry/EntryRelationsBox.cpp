/*
 * Shows an entry's relations in both directions and edits its own. show copies the project and the
 * entry into members, then fills the keyed rows of the entry's own relations and builds the
 * incoming rows anew; the target menu is filled later from the same copies. relate and
 * removeRelation write to the store and leave project_ and entry_ alone, so their result appears
 * when show is next called. Rows and menu actions hold IDs rather than pointers, because the
 * copies are replaced on each show.
 */
#include "overview/entry/EntryRelationsBox.h"

#include "core/AppModel.h"
#include "model/records/ManuscriptKinds.h"
#include "model/tree/ProjectTree.h"
#include "overview/TypedText.h"
#include "sections/EntryLink.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/ButtonText.h"
#include "widgets/EntryKindSymbol.h"
#include "widgets/Fonts.h"
#include "widgets/LabeledBox.h"
#include "widgets/MenuTextButton.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Shown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vellory::app {

namespace {

QLabel* mutedLabel(const QString& text, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    label->setFont(sansFont(13));
    Palette::setTextColor(*label, Palette::muted());
    return label;
}

} // namespace

EntryRelationsBox::EntryRelationsBox(AppModel& model, const std::string& projectID, const std::string& entryID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(projectID)
    , entryID_(entryID)
    , help_(nullptr)
    , column_(nullptr)
    , incoming_(nullptr)
    , targetButton_(nullptr)
{
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    help_ = mutedLabel({}, content);
    help_->setWordWrap(true);
    column_->addWidget(help_);
    rows_ = std::make_unique<KeyedRows>(*column_, 1);
    incoming_ = new QWidget(content);
    auto* incomingLayout = new QVBoxLayout(incoming_);
    incomingLayout->setContentsMargins(0, 0, 0, 0);
    incomingLayout->setSpacing(8);
    column_->addWidget(incoming_);
    targetButton_ = new MenuTextButton(content);
    targetButton_->setText(QStringLiteral("+ Relationship"));
    targetButton_->setFont(sansFont(12, QFont::Medium));
    setButtonTextColor(*targetButton_, Palette::muted());
    auto* menu = new QMenu(targetButton_);
    // Filled at each opening, so the candidates come from the project_ and entry_ of that moment
    // and not from those of construction.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillTargetMenu(*menu); });
    targetButton_->setMenu(menu);
    column_->addWidget(targetButton_, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LabeledBox(QStringLiteral("Relationships"), Palette::panel(), content, this));
}

void EntryRelationsBox::show(const Project& project, const CodexEntry& entry)
{
    project_ = project;
    entry_ = entry;
    // The pointers lead into project_, the member copy, so it has to be assigned before this loop
    // and left alone until the incoming rows are built. An entry with two relations to this one
    // gives two pairs, and so two rows.
    std::vector<std::pair<const CodexEntry*, const EntryRelation*>> incoming;
    for (const auto& other : project_.entries) {
        for (const auto& relation : other.relations) {
            if (relation.targetID == entry_.id)
                incoming.emplace_back(&other, &relation);
        }
    }
    help_->setText(QStringLiteral("How this ") + lowerLabel(entry_.kind)
        + QStringLiteral(" relates to other entries: family, allegiances, where they live."));
    // One relation in either direction is enough to hide the help line.
    setShown(*help_, entry_.relations.empty() && incoming.empty());

    std::vector<std::string> ids;
    for (const auto& relation : entry_.relations)
        ids.push_back(relation.id);
    rows_->apply(ids, [this](const std::string& id) { return makeRow(id); },
        [this](QWidget& row, const std::string& id, std::size_t) {
            // Relies on the id being one of those just collected from entry_.relations, as the
            // result of find_if is dereferenced without a test for the end.
            const auto& relation = *std::find_if(entry_.relations.cbegin(), entry_.relations.cend(),
                [&](const EntryRelation& r) { return r.id == id; });
            row.findChild<QLabel*>(QStringLiteral("name"))->setText(qtText(entry_.displayName()));
            auto* field = row.findChild<QLineEdit*>(QStringLiteral("label"));
            // QLineEdit::setText moves the cursor to the end and clears the undo history. Leaving
            // equal text alone lets the user go on typing in the middle of a label while notices
            // come in.
            if (field->text() != qtText(relation.label))
                field->setText(qtText(relation.label));
            row.findChild<EntryLink*>()->show(project_, relation.targetID);
        });

    // Incoming rows hold no field, so they are simply built again.
    for (auto* child : incoming_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // Each row reads from the other entry towards this one: a relation labelled "sister of" that
    // Mara holds towards Tom appears on Tom's page as Mara, "sister of", Tom. An empty label reads
    // "relates to", the same words as the placeholder of an own relation's field.
    for (const auto& [source, relation] : incoming) {
        auto* row = new QWidget(incoming_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new EntryLink(model_, project_, source->id, row));
        line->addWidget(mutedLabel(
            relation->label.empty() ? QStringLiteral("relates to") : qtText(relation->label), row));
        line->addWidget(mutedLabel(qtText(entry_.displayName()), row));
        line->addStretch(1);
        row->setToolTip(plainToolTip(QStringLiteral("Set on ") + qtText(source->displayName()) + QStringLiteral("'s page")));
        incoming_->layout()->addWidget(row);
    }
    setShown(*incoming_, !incoming.empty());
    // The count includes this entry, so two entries mean there is at least one other to relate to.
    targetButton_->setEnabled(project_.entries.size() >= 2);
}

// Builds an own relation's row without its content: the name, the label's text and the link's
// target are set by the update function in show. show finds the name and the field by their object
// names, and relate finds the field the same way, so those names must stay the same in all three
// places.
QWidget* EntryRelationsBox::makeRow(const std::string& relationID)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* name = mutedLabel({}, row);
    name->setObjectName(QStringLiteral("name"));
    name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(name);

    auto* field = new QLineEdit(row);
    field->setObjectName(QStringLiteral("label"));
    field->setPlaceholderText(QStringLiteral("relates to"));
    field->setFont(sansFont(13));
    field->setMinimumWidth(80);
    field->setMaximumWidth(180);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 4px; padding: 3px 6px; }")
                             .arg(Palette::paper().name(), Palette::line().name()));
    typeInto(*field, model_.store(), {TypedField::Name::relationLabel, entryID_, relationID});
    line->addWidget(field);
    line->addWidget(new EntryLink(model_, project_, {}, row));
    line->addStretch(1);
    line->addSpacing(4);

    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setText(QStringLiteral("×"));
    remove->setAutoRaise(true);
    remove->setFont(sansFont(12, QFont::Bold));
    remove->setAccessibleName(QStringLiteral("Remove relationship"));
    remove->setToolTip(QStringLiteral("Remove relationship"));
    setButtonTextColor(*remove, Palette::muted());
    // Captures the ID by value, since entry_ is assigned anew on each show and a pointer into its
    // relations would not last as long as the row.
    connect(remove, &QToolButton::clicked, this, [this, relationID] { removeRelation(relationID); });
    line->addWidget(remove);
    // Focus given to the row as a whole goes to its label field.
    row->setFocusProxy(field);
    return row;
}

// Emits aboutToShow by hand, which runs fillTargetMenu, so the caller gets a filled menu without
// opening it.
QMenu* EntryRelationsBox::targetMenu() const
{
    Q_EMIT targetButton_->menu()->aboutToShow();
    return targetButton_->menu();
}

// Walks all entries once per kind, which groups the candidates by kind and keeps the project's
// order within each. The entry itself and the targets of its own relations are left out; an entry
// that only relates to this one from its side is still offered.
void EntryRelationsBox::fillTargetMenu(QMenu& menu)
{
    menu.clear();
    for (const auto kind : allCases<EntryKind>()) {
        bool headed = false;
        for (const auto& candidate : project_.entries) {
            if (candidate.kind != kind || candidate.id == entry_.id
                || std::any_of(entry_.relations.cbegin(), entry_.relations.cend(),
                    [&](const EntryRelation& r) { return r.targetID == candidate.id; }))
                continue;
            // The heading waits for the first candidate, so a kind with none leaves no empty
            // section.
            if (!headed) {
                menu.addSection(qtText(pluralLabel(kind)));
                headed = true;
            }
            const auto targetID = candidate.id;
            menu.addAction(plainMenuText(candidate.displayName()), this, [this, targetID] { relate(targetID); });
        }
    }
}

// The new relation starts with an empty label, and its field takes the focus so that the label can
// be typed at once. The focus is handled inside the step because the relation's ID is known only
// after the store has made it.
void EntryRelationsBox::relate(const std::string& targetID)
{
    model_.perform([&] {
        const auto relation = model_.store().entries().relate(entryID_, targetID, {});
        // The store's notice may already have brought the row; else it takes the focus once there.
        if (auto* row = rows_->row(relation.id))
            row->findChild<QLineEdit*>(QStringLiteral("label"))->setFocus(Qt::OtherFocusReason);
        else
            rows_->setPendingFocus(relation.id + ".label");
    });
}

void EntryRelationsBox::removeRelation(const std::string& relationID)
{
    // The update replaces the whole list, so it starts from the relations the store holds now;
    // starting from entry_ could undo a change made since the last show. entry_ serves only when
    // the lookup finds no entry.
    const auto* entry = model_.queries().entry(projectID_, entryID_);
    auto relations = entry ? entry->relations : entry_.relations;
    std::erase_if(relations, [&](const EntryRelation& r) { return r.id == relationID; });
    model_.perform([&] {
        model_.store().entries().update(
            entryID_, EntryUpdate().set<&CodexEntry::relations>(std::move(relations)), true);
    });
}

} // namespace vellory::app

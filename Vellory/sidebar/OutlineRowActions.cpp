/*
 * Builds a section's context menu and the dialogs behind it, and turns the author's choices into
 * changes to the model and its store. makeMenu() works out the section's place among its siblings
 * once, and the actions capture identifiers, positions or whole records by value, so they do not
 * depend on the caller's references staying alive. Rename and delete open their dialogs without
 * blocking and queue a change only when the author confirms.
 */
#include "sidebar/OutlineRowActions.h"

#include "core/Alert.h"
#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "sidebar/RenameDialog.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"
#include "widgets/QtText.h"

#include <QActionGroup>
#include <QMenu>
#include <QPushButton>

namespace vellory::app {

namespace {

QString lowerLabel(SectionKind kind)
{
    return qtText(label(kind)).toLower();
}

QString quoted(const std::string& title)
{
    return QStringLiteral("Delete \u201c%1\u201d?").arg(QString::fromStdString(title));
}

} // namespace

OutlineRowActions::OutlineRowActions(
    AppModel& model, QWidget& dialogParent, Expand expand, Queue queue, QObject* parent)
    : QObject(parent)
    , model_(model)
    , dialogParent_(dialogParent)
    , expand_(std::move(expand))
    , queue_(std::move(queue))
{
}

QMenu* OutlineRowActions::makeMenu(const Project& project, const Section& section, QWidget* parent)
{
    // Empty for a top-level section, whose siblings are then the project's own sections.
    const auto parentID = vellory::parentID(project, section.id);
    const auto parentSection = parentID ? findSection(project, *parentID) : std::nullopt;
    // May refer into the local parentSection, so no action may capture it; they take identifiers
    // and numbers instead.
    const auto& siblings = parentSection ? parentSection->children : project.sections;
    std::int64_t index = 0;
    for (std::size_t position = 0; position < siblings.size(); ++position) {
        if (siblings[position].id == section.id) {
            index = static_cast<std::int64_t>(position);
            break;
        }
    }
    const auto count = static_cast<std::int64_t>(siblings.size());
    const std::string id = section.id;
    auto& store = model_.store();

    auto* menu = new QMenu(parent);
    connect(menu->addAction(QStringLiteral("New %1 After").arg(qtText(label(section.kind)))),
        &QAction::triggered, this,
        [this, parentID, id] { queue_([this, parentID, id] { model_.addSection(parentID, id); }); });
    connect(menu->addAction(QStringLiteral("New Subsection")), &QAction::triggered, this, [this, id] {
        queue_([this, id] {
            // Opens the section first, so that the new subsection is not hidden inside a collapsed
            // one.
            expand_(id);
            model_.addSection(id, std::nullopt);
        });
    });
    connect(menu->addAction(QStringLiteral("Rename\u2026")), &QAction::triggered, this,
        [this, section] { rename(section); });

    auto* status = menu->addMenu(QStringLiteral("Status"));
    // The group makes the statuses exclusive, so one tick shows at a time.
    auto* statuses = new QActionGroup(status);
    for (auto choice : allCases<SectionStatus>()) {
        QString title = qtText(rawValue(choice));
        title[0] = title[0].toUpper();
        auto* action = status->addAction(title);
        action->setCheckable(true);
        // setChecked() does not emit triggered, so marking the current status queues no change.
        action->setChecked(choice == section.status);
        statuses->addAction(action);
        connect(action, &QAction::triggered, this, [this, &store, id, choice] {
            queue_([&store, id, choice] { store.sections().update(id, {.status = choice}, true); });
        });
    }
    menu->addSeparator();

    // Adds one action whose change goes through queue_. It captures the menu by reference and so
    // may be used only while the menu is being built.
    auto move = [&](const QString& title, bool enabled, std::function<void()> change) {
        auto* action = menu->addAction(title);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, change = std::move(change)] { queue_(change); });
    };
    move(QStringLiteral("Move Up"), index > 0,
        [&store, id, parentID, index] { store.sections().move(id, parentID, index - 1); });
    // Positions count the list with the section still in it, hence + 2. Moving A down in A, B, C
    // asks for position 2, the gap before C, and gives B, A, C; position 1 would be the gap A
    // already borders.
    move(QStringLiteral("Move Down"), index < count - 1,
        [&store, id, parentID, index] { store.sections().move(id, parentID, index + 2); });
    // Worked out only when index is above 0, so the subtraction cannot go below the first sibling.
    const auto previous
        = index > 0 ? std::optional(siblings[static_cast<std::size_t>(index - 1)].id) : std::nullopt;
    move(QStringLiteral("Indent"), previous.has_value(), [this, &store, id, previous] {
        // The previous sibling becomes the parent; expanding it keeps the indented section in
        // view.
        expand_(*previous);
        store.sections().move(id, previous, std::nullopt);
    });
    // Outdenting places the section just after its former parent, one level up. With the parent at
    // position 2, after is 3. When the parent is itself top-level, grandparent stays empty and the
    // section becomes top-level too.
    std::optional<std::string> grandparent;
    std::int64_t after = 1;
    if (parentID) {
        grandparent = vellory::parentID(project, *parentID);
        after = siblingIndex(project, *parentID).value_or(0) + 1;
    }
    move(QStringLiteral("Outdent"), parentID.has_value(),
        [&store, id, grandparent, after] { store.sections().move(id, grandparent, after); });
    menu->addSeparator();
    // The project and section are copied whole, so the confirmation describes them as they were
    // when the menu was built.
    connect(menu->addAction(QStringLiteral("Delete\u2026")), &QAction::triggered, this,
        [this, project, section] { confirmDelete(project, section); });
    return menu;
}

RenameDialog* OutlineRowActions::rename(const Section& section)
{
    auto* dialog = new RenameDialog(QStringLiteral("Rename ") + lowerLabel(section.kind),
        QString::fromStdString(section.title), dialogParent_.window());
    // Only the identifier is kept, since the section reference may be gone by the time the dialog
    // is accepted. The title is read at once, so the queued change does not need the dialog.
    connect(dialog, &QDialog::accepted, this, [this, dialog, id = section.id] {
        // The title exactly as typed: an empty one shows as untitled.
        const auto title = dialog->title().toStdString();
        queue_([this, id, title] { model_.store().sections().update(id, {.title = title}, true); });
    });
    dialog->open();
    return dialog;
}

QMessageBox* OutlineRowActions::confirmDelete(const Project& project, const Section& section)
{
    auto* box = Alert::make(dialogParent_.window(), quoted(section.displayTitle()),
        deleteMessage(project, section), QStringLiteral("Delete Section"));
    auto* remove = Alert::addDeletionAnswers(*box, QStringLiteral("Delete"));
    // This runs however the box is closed, so the clicked button decides: Cancel or Escape queues
    // nothing.
    connect(box, &QMessageBox::finished, this, [this, box, remove, id = section.id] {
        if (box->clickedButton() == remove)
            queue_([this, id] { model_.deleteSection(id); });
    });
    box->open();
    return box;
}

QString OutlineRowActions::deleteMessage(const Project& project, const Section& section)
{
    std::int64_t blocks = 0;
    for (const auto& row : flatSections(project)) {
        // Counts the section's own blocks and those of its descendants: 2 in a chapter with
        // subsections of 3 and 4 make 9.
        if (row.section.id == section.id || containsSection(section, row.section.id))
            blocks += static_cast<std::int64_t>(row.section.blocks.size());
    }
    // The two-string arg() fills %1 and %2 together. Each later call fills the lowest marker left,
    // so the word count must come before the blocks.
    return QStringLiteral(
        "This removes the %1%2 (%3 words in %4 blocks). A backup is taken first, and Undo brings it back.")
        .arg(lowerLabel(section.kind),
            section.children.empty() ? QString() : QStringLiteral(" and everything in it"))
        .arg(section.wordCount())
        .arg(blocks);
}

} // namespace vellory::app

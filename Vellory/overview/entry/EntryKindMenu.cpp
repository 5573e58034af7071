/*
 * Builds one checkable action per kind and writes a chosen kind to the entry through the store.
 * setKind moves the check to the kind it is given and remembers it, and a failed write falls back
 * to that kind.
 */
#include "overview/entry/EntryKindMenu.h"

#include "core/AppModel.h"
#include "model/file/RawValue.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/QtText.h"

#include <QActionGroup>

namespace vellory::app {

EntryKindMenu::EntryKindMenu(AppModel& model, const std::string& entryID, QWidget* parent)
    : QMenu(parent)
    , model_(model)
    , entryID_(entryID)
    , choices_(new QActionGroup(this))
{
    setTitle(QStringLiteral("Kind"));
    choices_->setExclusive(true);
    for (const auto& [kind, raw] : RawValues<EntryKind>::table) {
        auto* action = addAction(qtText(label(kind)));
        action->setCheckable(true);
        action->setData(static_cast<int>(kind));
        choices_->addAction(action);
        // setChecked does not emit triggered, so setKind can move the check without writing to the
        // store.
        connect(action, &QAction::triggered, this, [this, kind = kind] { choose(kind); });
    }
}

QString EntryKindMenu::title(EntryKind kind)
{
    return QStringLiteral("Kind: %1").arg(qtText(label(kind)));
}

void EntryKindMenu::setKind(EntryKind kind)
{
    kind_ = kind;
    for (auto* action : choices_->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(kind));
}

void EntryKindMenu::choose(EntryKind kind)
{
    // The click has already moved the check, so when perform returns false it goes back to kind_.
    // That field changes only in setKind.
    if (!model_.perform([&] {
            model_.store().entries().update(entryID_, EntryUpdate().set<&CodexEntry::kind>(kind), true);
        }))
        setKind(kind_);
}

} // namespace vellory::app

/*
 * Keeps an editable list of attribute rows in step with an entry and turns clicks into store
 * updates. show() copies the attributes into shown_, lets rows_ build or refresh a row per id
 * through makeRow(), then rebuilds the chips if the suggested keys changed. Typing goes from the
 * fields to the store through typeInto(), while add(), move() and remove() edit a copy of the list
 * and pass it whole to store(). They leave the widgets alone, so the screen changes when show() is
 * next called.
 */
#include "overview/entry/EntryAttributesBox.h"

#include "core/AppModel.h"
#include "model/records/IDGen.h"
#include "model/records/ManuscriptKinds.h"
#include "overview/TypedText.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/Chip.h"
#include "widgets/ChipButton.h"
#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/ListRows.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/QtText.h"
#include "widgets/RowMenu.h"
#include "widgets/Rule.h"
#include "widgets/Shown.h"
#include "widgets/TableFrame.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

EntryAttributesBox::EntryAttributesBox(
    AppModel& model, const std::string& projectID, const std::string& entryID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(projectID)
    , entryID_(entryID)
    , table_(new TableFrame(this))
    , tableLayout_(new QVBoxLayout(table_))
    , rows_(std::make_unique<KeyedRows>(*tableLayout_))
    , addRow_(new QHBoxLayout)
{
    tableLayout_->setContentsMargins(1, 1, 1, 1);
    tableLayout_->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(table_);
    layout->addLayout(addRow_);
    addRow_->setSpacing(6);
    auto* addButton = new PillButton(QStringLiteral("Attribute"), false, QStringLiteral("plus"), this);
    connect(addButton, &QAbstractButton::clicked, this, [this] { add({}); });
    addRow_->addWidget(addButton);
    addRow_->addStretch(1);
}

// Walks the layout, so the order is the one on screen. The stretch at the end has no widget, and
// the cast turns that null into a skip.
QList<QAbstractButton*> EntryAttributesBox::addButtons() const
{
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < addRow_->count(); ++i) {
        if (auto* button = qobject_cast<QAbstractButton*>(addRow_->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

void EntryAttributesBox::show(const CodexEntry& entry)
{
    shown_ = entry.attributes;
    setShown(*table_, !shown_.empty());
    std::vector<std::string> ids;
    for (const auto& attribute : shown_)
        ids.push_back(attribute.id);
    const auto count = ids.size();
    rows_->apply(ids, [this](const std::string& id) { return makeRow(id); },
        [this, count](QWidget& row, const std::string& id, std::size_t index) {
            // The ids were taken from shown_ just above, so the search finds a match and the
            // result can be used unchecked. If an id occurs twice, the first attribute with it is
            // shown.
            const auto found = std::find_if(
                shown_.cbegin(), shown_.cend(), [&](const EntryAttribute& a) { return a.id == id; });
            setShown(*row.findChild<Rule*>(), index > 0);
            auto* key = row.findChild<QLineEdit*>(QStringLiteral("key"));
            const auto keyText = qtText(found->key);
            // setText() moves the cursor to the end and clears the field's undo history, so it has
            // to be skipped when the notice merely echoes what was typed here.
            if (key->text() != keyText)
                key->setText(keyText);
            row.findChild<GrowingTextEdit*>(QStringLiteral("value"))->syncText(qtText(found->value));
            row.findChild<RowMenu*>()->setMoves(index > 0, index + 1 < count);
        });

    std::vector<std::string> suggested;
    for (const auto key : suggestedAttributeKeys(entry.kind)) {
        if (!entry.attributeValue(key))
            suggested.emplace_back(key);
    }
    // The chips are left standing while the suggestions stay the same, so a change to a value or
    // to the order does not rebuild them.
    if (suggested == suggested_)
        return;
    suggested_ = suggested;
    const auto buttons = addButtons();
    // Starts at 1 because button 0 is the permanent "Attribute" button. Deleting a chip also takes
    // its item out of the layout.
    for (int i = 1; i < buttons.size(); ++i)
        delete buttons[i];
    // Chips go in after the "Attribute" button and before the stretch: with two suggestions they
    // take places 1 and 2 and the stretch moves to 3.
    int position = 1;
    for (const auto& key : suggested_) {
        auto* chip = new ChipButton(QStringLiteral("+ ") + qtText(key), true, this);
        chip->setFont(sansFont(12, QFont::Medium));
        chip->setToolTip(QStringLiteral("Add a ") + qtText(key) + QStringLiteral(" attribute"));
        // The key is captured by value, since suggested_ is replaced when the suggestions change
        // and a reference into it would dangle.
        connect(chip, &QAbstractButton::clicked, this, [this, key] { add(key); });
        addRow_->insertWidget(position++, chip);
    }
}

// Builds an empty row; its texts, rule and moves are filled in by show(). The object names "key"
// and "value" are what show() finds the fields by, and the handlers hold the attribute's id rather
// than its position, so they stay right after a move.
QWidget* EntryAttributesBox::makeRow(const std::string& attributeID)
{
    auto* row = new QWidget;
    auto* line = ruledRowLine(*row);

    auto* key = new QLineEdit(row);
    key->setObjectName(QStringLiteral("key"));
    key->setPlaceholderText(QStringLiteral("Key"));
    auto keyFont = sansFont(11, QFont::DemiBold);
    keyFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    keyFont.setCapitalization(QFont::AllUppercase);
    key->setFont(keyFont);
    key->setFrame(false);
    key->setFixedWidth(160);
    key->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(Palette::muted().name()));
    typeInto(*key, model_.store(), {TypedField::Name::attributeKey, entryID_, attributeID});
    line->addWidget(key, 0, Qt::AlignTop);

    auto* value = rowTextField(QStringLiteral("value"), QStringLiteral("Value"), *row);
    // The key's text on the value's first baseline: the value's margin and ascent, less the key's
    // ascent and the one pixel a line edit keeps above its text.
    const int keyTop = static_cast<int>(value->document()->documentMargin())
        + QFontMetrics(value->font()).ascent() - QFontMetrics(keyFont).ascent() - 1;
    // With a document margin of 8, a value ascent of 14 and a key ascent of 11, the key's top
    // margin is 8 + 14 - 11 - 1 = 10.
    key->setTextMargins(12, keyTop, 12, 8);
    typeInto(*value, model_.store(), {TypedField::Name::attributeValue, entryID_, attributeID});
    line->addWidget(value, 1);

    auto* menu = new RowMenu(QStringLiteral("Remove attribute"), row);
    menu->setLineHeight(oneLineHeight(*value));
    connect(menu, &RowMenu::moveRequested, this, [this, attributeID](int places) { move(attributeID, places); });
    connect(menu, &RowMenu::removeRequested, this, [this, attributeID] { remove(attributeID); });
    line->addWidget(menu, 0, Qt::AlignTop);
    return row;
}

// Replaces the entry's whole attribute list. The list is captured by reference and moved from, so
// perform() has to run the function before it returns, and no more than once.
void EntryAttributesBox::store(std::vector<EntryAttribute> attributes)
{
    model_.perform([&] {
        model_.store().entries().update(
            entryID_, EntryUpdate().set<&CodexEntry::attributes>(std::move(attributes)), true);
    });
}

void EntryAttributesBox::add(const std::string& key)
{
    const auto* entry = model_.queries().entry(projectID_, entryID_);
    // Falls back to the list last shown when the entry can't be found.
    auto attributes = entry ? entry->attributes : shown_;
    EntryAttribute attribute {IDGen::make("atr"), key, {}};
    // Asks for focus before the store changes, so the request is already there when the new row
    // arrives. An empty key, as from the "Attribute" button, puts the cursor in the key field; a
    // chip has supplied the key, so typing goes on in the value.
    rows_->setPendingFocus(attribute.id + (key.empty() ? ".key" : ".value"));
    attributes.push_back(std::move(attribute));
    store(std::move(attributes));
}

void EntryAttributesBox::move(const std::string& attributeID, int places)
{
    const auto* entry = model_.queries().entry(projectID_, entryID_);
    auto attributes = entry ? entry->attributes : shown_;
    // A move that changes nothing stores nothing, and so leaves no undo step.
    if (!moveByID(attributes, attributeID, places))
        return;
    store(std::move(attributes));
}

void EntryAttributesBox::remove(const std::string& attributeID)
{
    const auto* entry = model_.queries().entry(projectID_, entryID_);
    auto attributes = entry ? entry->attributes : shown_;
    // Takes out every attribute with this id, so repeats of an id go together.
    std::erase_if(attributes, [&](const EntryAttribute& a) { return a.id == attributeID; });
    store(std::move(attributes));
}

} // namespace vellory::app

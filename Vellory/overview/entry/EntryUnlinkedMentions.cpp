/*
 * Lists the sections that name an entry without being linked to it, and offers to link or dismiss
 * each. show takes the mentions from the cache, candidates filters them against the project's
 * sections, and the rows are rebuilt only if the result differs from shown_. The buttons write to
 * the store and do not touch the rows; a linked or dismissed section drops out when show next runs
 * the filter.
 */
#include "overview/entry/EntryUnlinkedMentions.h"

#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/ButtonText.h"
#include "widgets/CapsLabel.h"
#include "widgets/Chip.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Shown.h"
#include "widgets/TextButton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace vellory::app {

namespace {

bool holds(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.cbegin(), ids.cend(), id) != ids.cend();
}

// An underlined button is in ink and medium weight, a plain one muted and normal; this sets "Link"
// and "Link all" apart from "Not here".
QPushButton* textButton(const QString& text, bool underlined, QWidget* parent)
{
    auto* button = new TextButton(text, parent);
    auto font = sansFont(12, underlined ? QFont::Medium : QFont::Normal);
    font.setUnderline(underlined);
    button->setFont(font);
    setButtonTextColor(*button, underlined ? Palette::ink() : Palette::muted());
    return button;
}

} // namespace

EntryUnlinkedMentions::EntryUnlinkedMentions(AppModel& model, const std::string& entryID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , entryID_(entryID)
    , rows_(new QVBoxLayout)
    , linkAll_(textButton({}, true, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(6);
    auto* caption = new CapsLabel(QStringLiteral("Named in, not linked"), 10, this);
    caption->setContentsMargins(0, 4, 0, 0);
    Palette::setTextColor(*caption, Palette::muted());
    column->addWidget(caption);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    column->addLayout(rows_);
    connect(linkAll_, &QPushButton::clicked, this, [this] {
        // The IDs are gathered at the click, so they match the rows then shown, and before the
        // store is called, so the loop is over should shown_ be replaced. One link call takes them
        // all.
        std::vector<std::string> sectionIDs;
        for (const auto& candidate : shown_)
            sectionIDs.push_back(candidate.mention.sectionID);
        model_.perform([&] { model_.store().entries().link(entryID_, sectionIDs); });
    });
    column->addWidget(linkAll_, 0, Qt::AlignLeft);
}

std::vector<EntryUnlinkedMentions::Candidate> EntryUnlinkedMentions::candidates(
    const Project& project, const std::vector<EntryMention>& mentions)
{
    std::vector<Candidate> kept;
    // Without mentions there is nothing to look up, so the outline is not flattened.
    if (mentions.empty())
        return kept;
    // Indexed by ID, so each mention costs one lookup and not a walk through the outline.
    // try_emplace keeps the first section if an ID comes twice.
    std::unordered_map<std::string, Section> sections;
    for (auto& row : flatSections(project))
        sections.try_emplace(row.section.id, std::move(row.section));
    for (const auto& mention : mentions) {
        const auto found = sections.find(mention.sectionID);
        // A mention whose section the project does not hold is dropped.
        if (found == sections.end())
            continue;
        const auto& section = found->second;
        // With mentions in sections A, B and C, where A links the entry and B has dismissed it,
        // only C is kept.
        if (!holds(section.entryIDs, mention.entryID) && !holds(section.dismissedEntryIDs, mention.entryID))
            kept.push_back({mention, section.displayTitle()});
    }
    return kept;
}

QString EntryUnlinkedMentions::chipText(const std::string& sectionTitle, std::int64_t count)
{
    return qtText(sectionTitle) + QStringLiteral(" (") + QString::number(count) + QStringLiteral("×)");
}

void EntryUnlinkedMentions::show(const Project& project, const CodexEntry& entry)
{
    // Set even when the rows stay as they are, because the click handlers read entryID_ at the
    // click and do not capture it.
    entryID_ = entry.id;
    auto shown = candidates(project, cache_.ofEntry(project, entry.id));
    // Equal candidates keep their widgets. The section's title is part of the comparison, so
    // renaming a section rebuilds the rows.
    if (shown != shown_) {
        shown_ = std::move(shown);
        rebuild();
    }
    // Stands outside the test above: on a first show without candidates both lists are empty and
    // rebuild does not run, yet the widget still has to be hidden.
    setShown(*this, !shown_.empty());
}

void EntryUnlinkedMentions::rebuild()
{
    // takeAt hands over the layout item and deletes neither it nor its widget, so both are deleted
    // here.
    while (auto* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& candidate : shown_)
        rows_->addWidget(makeRow(candidate));
    linkAll_->setText(QStringLiteral("Link all ") + QString::number(shown_.size()));
    // With a single candidate the row's own "Link" does the same.
    setShown(*linkAll_, shown_.size() >= 2);
}

QWidget* EntryUnlinkedMentions::makeRow(const Candidate& candidate)
{
    const auto& mention = candidate.mention;
    const auto& title = candidate.title;
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);

    auto* chip = new ChipButton(chipText(title, mention.count), true, row);
    chip->setFont(sansFont(12, QFont::Medium));
    chip->setToolTip(QStringLiteral("Show the first mention"));
    // Copied, as is the section's ID below, because the candidate belongs to shown_, which a later
    // show may replace. With no block listed the string is empty and a click does nothing.
    const auto firstBlock = mention.blockIDs.empty() ? std::string() : mention.blockIDs.front();
    connect(chip, &QAbstractButton::clicked, this, [this, firstBlock] {
        if (!firstBlock.empty())
            model_.revealBlock(firstBlock);
    });
    line->addWidget(chip, 0, Qt::AlignVCenter);

    const auto sectionID = mention.sectionID;
    // "Link" must be created before "Not here": linkButton and notHereButton take the first and
    // second QPushButton among the row's children.
    auto* link = textButton(QStringLiteral("Link"), true, row);
    connect(link, &QPushButton::clicked, this, [this, sectionID] {
        model_.perform([&] { model_.store().entries().setLinked(entryID_, sectionID, true); });
    });
    line->addWidget(link, 0, Qt::AlignVCenter);

    auto* notHere = textButton(QStringLiteral("Not here"), false, row);
    notHere->setToolTip(plainToolTip(QStringLiteral("Stop suggesting this link for ") + qtText(title)));
    connect(notHere, &QPushButton::clicked, this, [this, sectionID] {
        model_.perform([&] { model_.store().entries().setLinkDismissed(entryID_, sectionID, true); });
    });
    line->addWidget(notHere, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return row;
}

// A row past the end gives null, since itemAt returns null there; the two accessors below do the
// same.
ChipButton* EntryUnlinkedMentions::chip(std::size_t row) const
{
    auto* item = rows_->itemAt(static_cast<int>(row));
    return item ? item->widget()->findChild<ChipButton*>() : nullptr;
}

QPushButton* EntryUnlinkedMentions::linkButton(std::size_t row) const
{
    auto* item = rows_->itemAt(static_cast<int>(row));
    return item ? item->widget()->findChildren<QPushButton*>().value(0) : nullptr;
}

QPushButton* EntryUnlinkedMentions::notHereButton(std::size_t row) const
{
    auto* item = rows_->itemAt(static_cast<int>(row));
    return item ? item->widget()->findChildren<QPushButton*>().value(1) : nullptr;
}

} // namespace vellory::app

/*
 * Edits an entry's other names as one comma-separated line and shows below it which names are
 * searched for. Text is parsed into a list and written only when that list differs from the box's
 * own copy of the entry. That copy is replaced by each show and brought up to date by each
 * successful commit, so the field can be rewritten from it straight after a write. Return and loss
 * of focus both go through commit, and both leave the typed text alone when it fails.
 */
#include "overview/entry/EntryAliasesBox.h"

#include "core/AppModel.h"
#include "model/search/Mentions.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/Text.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "widgets/DetailRow.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Rule.h"
#include "widgets/ViewModifiers.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

QString joined(const std::vector<std::string>& aliases)
{
    QStringList names;
    for (const auto& alias : aliases)
        names.append(qtText(alias));
    return names.join(QStringLiteral(", "));
}

} // namespace

EntryAliasesBox::EntryAliasesBox(AppModel& model, const std::string& projectID, const CodexEntry& entry, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(projectID)
    , entry_(entry)
    , field_(new QLineEdit)
    , variants_(plainLabel())
{
    field_->setObjectName(QStringLiteral("aliases"));
    field_->setFont(sansFont(13));
    field_->setFrame(false);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // The filter is how the box learns that the field loses focus.
    field_->installEventFilter(this);
    // Return ends a name as a comma does: what is typed next is the next name.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (!commit())
            return;
        // Read after commit, so these are the names just written. The added comma leads only to an
        // empty name, which aliasesOf drops, so it doesn't count as a change at the next commit.
        const QString names = joined(entry_.aliases);
        field_->setText(names.isEmpty() ? names : names + QStringLiteral(", "));
    });

    variants_->setFont(sansFont(11));
    variants_->setWordWrap(true);
    variants_->setContentsMargins(16, 10, 16, 10);
    Palette::setTextColor(*variants_, Palette::muted());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(new DetailRow(QStringLiteral("Also called"), field_, this));
    column->addWidget(new Rule(this));
    column->addWidget(variants_);

    // Filled directly, whatever the focus; the call to show then finds the text equal and leaves
    // it.
    field_->setText(joined(entry.aliases));
    show(entry);
}

QString EntryAliasesBox::placeholder(EntryKind kind)
{
    switch (kind) {
    case EntryKind::character:
        return QStringLiteral("First name, nickname, title (“the pilot”)");
    case EntryKind::location:
        return QStringLiteral("Short names (“the harbour”)");
    default:
        return QStringLiteral("Other names used in the text, separated by commas");
    }
}

QString EntryAliasesBox::variantsLine(const CodexEntry& entry)
{
    // An entry can have a name and still give no variants; the line then says that it isn't looked
    // for.
    const auto variants = Mentions::nameVariants(entry);
    if (variants.empty())
        return QStringLiteral("Not looked for in the text. Add other names to spot mentions.");
    QStringList quoted;
    for (const auto& variant : variants)
        quoted.append(QStringLiteral("“") + qtText(variant) + QStringLiteral("”"));
    return QStringLiteral("Spotted in the text as ") + quoted.join(QStringLiteral(", "));
}

std::vector<std::string> EntryAliasesBox::aliasesOf(const QString& text)
{
    std::vector<std::string> aliases;
    const auto whole = text.toStdString();
    std::size_t start = 0;
    // For "Ann, ,Bo" the pieces are "Ann", a blank that trims to nothing, and "Bo". The last piece
    // ends at the size, 8, so start becomes 9 and the loop stops. Empty text makes one pass and
    // yields no names.
    while (start <= whole.size()) {
        // When no comma is left, find returns npos, and min turns that into the end of the text.
        const auto comma = std::min(whole.find(',', start), whole.size());
        const auto name = text::trimWhitespaceAndNewlines(std::string_view(whole).substr(start, comma - start));
        if (!name.empty() && std::none_of(aliases.cbegin(), aliases.cend(), [&](const std::string& kept) {
                return text::canonicallyEqual(kept, name);
            }))
            aliases.emplace_back(name);
        start = comma + 1;
    }
    return aliases;
}

void EntryAliasesBox::show(const CodexEntry& entry)
{
    entry_ = entry;
    field_->setPlaceholderText(placeholder(entry.kind));
    variants_->setText(variantsLine(entry));
    // Setting equal text is skipped because it would move the caret to the end for nothing.
    if (!field_->hasFocus() && field_->text() != joined(entry.aliases))
        field_->setText(joined(entry.aliases));
}

bool EntryAliasesBox::commit()
{
    auto aliases = aliasesOf(field_->text());
    // The order of names counts in this comparison, but extra blanks, commas and repeats don't,
    // since parsing has removed them. Equal lists return true without asking the store.
    if (aliases == entry_.aliases)
        return true;
    // Looking first makes a deleted project or entry end quietly, before perform is entered.
    const auto project = model_.store().findProject(projectID_);
    if (!project || !findEntry(*project, entry_.id))
        return false;
    if (!model_.perform([&] {
            model_.store().entries().update(
                entry_.id, EntryUpdate().set<&CodexEntry::aliases>(aliases), true);
        }))
        return false;
    // Updated here, so callers can read the stored names at once without relying on a notice
    // having reached show.
    entry_.aliases = std::move(aliases);
    return true;
}

bool EntryAliasesBox::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class's answer is returned, so the field still handles
    // its own loss of focus.
    if (watched == field_ && event->type() == QEvent::FocusOut) {
        // Leaving shows the names as stored, tidied, unless they could not be written.
        if (commit())
            field_->setText(joined(entry_.aliases));
    }
    return QWidget::eventFilter(watched, event);
}

void EntryAliasesBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCard(painter, QRectF(rect()), Palette::panel(), 12);
}

} // namespace vellory::app

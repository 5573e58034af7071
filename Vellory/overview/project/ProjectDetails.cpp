/*
 * Lays out one row per detail and carries values both ways between the widgets and the store. Text
 * fields are bound to typed fields by typeInto, while the kind menu and the deadline controls
 * write through the model's perform. These writes do not switch the rows themselves: setProject
 * does that when it is handed the changed project. It also records the deadline on show in
 * shownDeadline_, against which writePickedDate judges whether a date is new.
 */
#include "overview/project/ProjectDetails.h"

#include "core/AppModel.h"
#include "model/time/CalendarDayArithmetic.h"
#include "overview/TypedText.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/TextFields.h"
#include "widgets/DetailRow.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopUpButton.h"
#include "widgets/Rule.h"
#include "widgets/ViewModifiers.h"

#include <QActionGroup>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// The menu's entries, in this order. A kind missing here would have no action, so kindAction would
// return null for it and setProject would leave the old check mark standing.
constexpr ProjectKind allKinds[] = {ProjectKind::novel, ProjectKind::nonfiction, ProjectKind::childrensBook,
    ProjectKind::magazine, ProjectKind::shortStories, ProjectKind::other};

QString kindName(ProjectKind kind) { return QString::fromUtf8(label(kind)); }

QLineEdit* plainField(const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFont(sansFont(13));
    field->setFrame(false);
    return field;
}

QPushButton* plainButton(const QString& text, int size, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(sansFont(size));
    button->setCursor(Qt::PointingHandCursor);
    Palette::setTextColor(*button, Palette::muted());
    // ButtonText is the palette role in which a push button draws its label.
    auto palette = button->palette();
    palette.setColor(QPalette::ButtonText, Palette::muted());
    button->setPalette(palette);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0; text-align: left; }"));
    return button;
}

// A line field shows the store's text; the author's caret stays where it is while it agrees.
void syncLine(QLineEdit& field, const QString& text)
{
    // setText moves the caret to the end and clears the field's undo history, even for equal text.
    if (field.text() != text)
        field.setText(text);
}

// Empty without a target, which lets the field's placeholder "None" show.
QString targetText(const Project& project)
{
    return project.wordTarget ? QString::number(*project.wordTarget) : QString();
}

QDate toDate(const CalendarDay& day)
{
    return QDate(int(day.year), int(day.month), int(day.day));
}

// An empty or impossible date gives nothing, which writePickedDate takes as no edit.
std::optional<CalendarDay> fromDate(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    return CalendarDay::validated(date.year(), date.month(), date.day());
}

} // namespace

std::optional<std::int64_t> wordTargetFromInput(const QString& text)
{
    return TextFields::wordTargetOf(text.toStdString());
}

// deadlineRow_ has to stay declared before deadline_ and removeDeadline_: both take it as their
// parent, and members are initialised in the order of declaration.
ProjectDetails::ProjectDetails(AppModel& model, const Project& project, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , projectID_(project.id)
    , author_(plainField(QStringLiteral("Your name"), this))
    , language_(plainField(QStringLiteral("en"), this))
    , kind_(new PopUpButton(this))
    , wordTarget_(plainField(QStringLiteral("None"), this))
    , words_(new QLabel(QStringLiteral("words"), this))
    , setDeadline_(plainButton(QStringLiteral("Set a Deadline"), 13, this))
    , deadlineRow_(new QWidget(this))
    , deadline_(new QDateEdit(deadlineRow_))
    , removeDeadline_(plainButton(QStringLiteral("Remove"), 12, deadlineRow_))
{
    auto& store = model.store();
    typeInto(*author_, store, {TypedField::Name::projectAuthor, projectID_});
    typeInto(*language_, store, {TypedField::Name::projectLanguage, projectID_});
    typeInto(*wordTarget_, store, {TypedField::Name::projectWordTarget, projectID_});

    kind_->setFont(sansFont(13));
    auto* menu = new QMenu(kind_);
    menu->addSection(QStringLiteral("Kind"));
    auto* group = new QActionGroup(menu);
    // Checking one action unchecks the previous one, so setProject needs to check only the current
    // kind.
    group->setExclusive(true);
    for (const auto kind : allKinds) {
        auto* action = menu->addAction(kindName(kind));
        action->setCheckable(true);
        // kindAction finds the action again by this number.
        action->setData(int(kind));
        group->addAction(action);
        // triggered comes from the user's choice and not from setChecked, so setProject can move
        // the check mark without writing back to the store.
        connect(action, &QAction::triggered, this, [this, kind] {
            // Compared with the store at the moment of the click, so choosing the present kind
            // again makes no undo step.
            const auto current = model_.store().findProject(projectID_);
            if (current && current->kind == kind)
                return;
            model_.perform(
                [&] { model_.store().library().update(projectID_, ProjectUpdate {.kind = kind}, true); });
        });
    }
    kind_->setMenu(menu);
    auto* kindRow = new QWidget(this);
    auto* kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(kind_);
    kindLayout->addStretch(1);

    wordTarget_->setMaximumWidth(120);
    Palette::setTextColor(*words_, Palette::muted());
    words_->setFont(sansFont(13));
    auto* target = new QWidget(this);
    auto* targetLayout = new QHBoxLayout(target);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    targetLayout->setSpacing(6);
    targetLayout->addWidget(wordTarget_);
    targetLayout->addWidget(words_);
    targetLayout->addStretch(1);

    deadline_->setCalendarPopup(true);
    // With tracking off, a half-typed date sends no change signals; the write waits for
    // editingFinished below.
    deadline_->setKeyboardTracking(false);
    deadline_->setAccessibleName(QStringLiteral("Deadline"));
    deadline_->setFont(sansFont(13));
    deadline_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* deadlineLayout = new QHBoxLayout(deadlineRow_);
    deadlineLayout->setContentsMargins(0, 0, 0, 0);
    deadlineLayout->setSpacing(12);
    deadlineLayout->addWidget(deadline_);
    deadlineLayout->addWidget(removeDeadline_);
    deadlineLayout->addStretch(1);
    auto* deadline = new QWidget(this);
    auto* deadlineStack = new QHBoxLayout(deadline);
    deadlineStack->setContentsMargins(0, 0, 0, 0);
    // The button and the deadline row share this one cell, and setProject shows exactly one of
    // them.
    deadlineStack->addWidget(setDeadline_);
    deadlineStack->addWidget(deadlineRow_);
    deadlineStack->addStretch(1);

    // The first deadline is thirty days from the store's today, read at the click: pressed on 10
    // March, it proposes 9 April.
    connect(setDeadline_, &QPushButton::clicked, this,
        [this] { writeDeadline(adding(model_.store().today(), 30)); });
    connect(removeDeadline_, &QPushButton::clicked, this, [this] { writeDeadline(std::nullopt); });
    // A typed date is written once it is finished, a picked one at once; the same date again is
    // no step.
    connect(deadline_, &QDateEdit::editingFinished, this, &ProjectDetails::writePickedDate);
    // Qt gives a calendar widget only while the calendar popup is switched on, so setCalendarPopup
    // has to come earlier.
    if (auto* calendar = deadline_->calendarWidget())
        connect(calendar, &QCalendarWidget::clicked, this, [this] { writePickedDate(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Author", author_},
        {"Language", language_},
        {"Kind", kindRow},
        {"Word target", target},
        {"Deadline", deadline},
    };
    for (const auto& [name, value] : rows) {
        // The layout is empty at the first row, so rules come between rows and not above them.
        if (layout->count() > 0)
            layout->addWidget(new Rule(this));
        layout->addWidget(new DetailRow(QString::fromUtf8(name), value, this));
    }
    // Comes last because it looks up the kind's action through the button's menu, which is null
    // until setMenu has run.
    setProject(project);
}

// The menu's "Kind" heading is an action too. It carries no data, which reads as 0 and could pass
// for the kind with that value, so only checkable actions are considered.
QAction* ProjectDetails::kindAction(ProjectKind kind) const
{
    for (auto* action : kind_->menu()->actions())
        if (action->isCheckable() && action->data().toInt() == int(kind))
            return action;
    return nullptr;
}

void ProjectDetails::setProject(const Project& project)
{
    syncLine(*author_, QString::fromStdString(project.author));
    syncLine(*language_, QString::fromStdString(project.language));
    const auto name = kindName(project.kind);
    if (kind_->text() != name)
        kind_->setText(name);
    if (auto* action = kindAction(project.kind); action && !action->isChecked())
        action->setChecked(true);
    // The field keeps what the author typed while it means the stored target ("12,500").
    if (wordTargetFromInput(wordTarget_->text()) != project.wordTarget)
        syncLine(*wordTarget_, targetText(project));
    // Without a target the row shows "None" alone, with no "words" after it.
    words_->setVisible(project.wordTarget.has_value());

    // Without a deadline the hidden date field keeps its last date, so shownDeadline_, and not the
    // field, tells whether there is one.
    shownDeadline_ = project.deadline;
    setDeadline_->setVisible(!project.deadline);
    deadlineRow_->setVisible(project.deadline.has_value());
    if (project.deadline) {
        const auto date = toDate(*project.deadline);
        if (deadline_->date() != date) {
            // The store's date is set silently, so that nothing connected to the field takes it
            // for an edit.
            const QSignalBlocker blocker(deadline_);
            deadline_->setDate(date);
        }
    }
}

void ProjectDetails::writePickedDate()
{
    const auto day = fromDate(deadline_->date());
    // With 10 May on show, picking 12 May is written; once setProject has brought 12 May back,
    // leaving the field writes nothing more. The last test stops a late editingFinished from the
    // hidden field from bringing back a deadline that was just removed.
    if (!day || day == shownDeadline_ || !shownDeadline_)
        return;
    writeDeadline(day);
}

// No day removes the deadline. shownDeadline_ is left alone here and moves only when setProject is
// handed the new project.
void ProjectDetails::writeDeadline(std::optional<CalendarDay> day)
{
    model_.perform([&] { model_.store().library().setDeadline(projectID_, day); });
}

void ProjectDetails::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCard(painter, rect(), Palette::panel(), 12);
}

} // namespace vellory::app

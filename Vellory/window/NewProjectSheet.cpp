/*
 * Builds the form for a new project and creates the project from it. The kind and the choices of
 * structure live in template_ and wordsPerPage_: the controls write there and call refresh(),
 * which sets labels, check marks and visibility from them. Title, author, language, word target
 * and deadline stay in their widgets until createProject() reads them. It creates the project,
 * adds target and deadline in a second step, opens the project in the model and clears the flag
 * that shows the sheet.
 */
#include "window/NewProjectSheet.h"

#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/Rule.h"
#include "widgets/SheetFrame.h"
#include "widgets/Symbols.h"
#include "widgets/VRule.h"
#include "window/LanguageOptions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <charconv>

namespace vellory::app {

namespace {

// One kind in the list on the left: its label, and a check mark on a wash while chosen.
class KindRow : public QAbstractButton {
public:
    KindRow(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Measured in the medium weight of a chosen row, so that choosing one does not change its
    // size. The 30 on the right holds the check mark with 10 on either side of it.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(sansFont(13, QFont::Medium));
        return {10 + metrics.horizontalAdvance(text()) + 30, 7 + metrics.height() + 7};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::wash());
            painter.drawRoundedRect(QRectF(rect()), 5, 5);
            const auto mark = Symbols::pixmap(
                QStringLiteral("checkmark"), 10, Palette::ink(), QFont::Bold, devicePixelRatioF());
            // In a row 194 wide the mark starts at 174, and the text ends at 164.
            painter.drawPixmap(QPointF(width() - 10 - 10, (height() - 10) / 2.0), mark);
        }
        painter.setPen(Palette::ink());
        painter.setFont(sansFont(13, isChecked() ? QFont::Medium : QFont::Normal));
        painter.drawText(
            rect().adjusted(10, 0, -30, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
};

// A check box whose description wraps onto further lines; clicking the description toggles it too.
class WrappingCheckBox : public QWidget {
public:
    // Adding the box and its label to the layout makes them children of this widget, whatever
    // parent they were made with.
    WrappingCheckBox(QCheckBox* box, QLabel* label, QWidget* parent)
        : QWidget(parent)
        , box_(box)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(box, 0, Qt::AlignTop);
        layout->addWidget(label, 1);
        label->installEventFilter(this);
    }

protected:
    // Installed on the label alone, so the watched object needs no check. False lets the label
    // have the event as well.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            box_->toggle();
        return false;
    }

private:
    QCheckBox* box_;
};

// "1 page", "16 spreads": for nouns that take a plain "s".
QString counted(int count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

QString unitWord(ProjectTemplate::PageUnit unit)
{
    return unit == ProjectTemplate::PageUnit::page ? QStringLiteral("page") : QStringLiteral("spread");
}

} // namespace

NewProjectSheet::NewProjectSheet(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    // Set before the controls are made, since makeDetails() takes the starting counts from here.
    template_.kind = ProjectKind::novel;
    template_.includeStructure = true;
    template_.pageCount = 16;
    template_.pageUnit = ProjectTemplate::PageUnit::spread;
    // createProject() replaces this in its copy with wordsPerPage_, the value the spin box edits.
    template_.wordsPerPage = 40;
    template_.articleCount = 3;

    setFixedWidth(width);
    Palette::setFill(*this, Palette::panel());

    QFont headerFont = sansFont(22, QFont::DemiBold);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.44);
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 20, 20, 20);
    auto* heading = plainLabel(QStringLiteral("New project"), header);
    heading->setFont(headerFont);
    headerRow->addWidget(heading);

    auto* body = new QWidget(this);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    bodyRow->addWidget(makeKindList(), 0, Qt::AlignTop);
    bodyRow->addWidget(new VRule(body));
    bodyRow->addWidget(makeDetails(), 1, Qt::AlignTop);

    // The title and the buttons stay in view; the kinds and details scroll between them on a small screen.
    auto* head = new QWidget(this);
    auto* headColumn = sheetColumn(head);
    headColumn->addWidget(header);
    headColumn->addWidget(new Rule(head));
    auto* foot = new QWidget(this);
    auto* footColumn = sheetColumn(foot);
    footColumn->addWidget(new Rule(foot));
    footColumn->addWidget(makeFooter());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SheetFrame(head, body, foot, this));
    // Comes last because it touches widgets from both the list of kinds and the details.
    refresh();
}

QWidget* NewProjectSheet::makeKindList()
{
    auto* list = new QWidget(this);
    list->setFixedWidth(210);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    // Exclusive by default: one row at a time is checked, and clicking the checked row does not
    // clear it.
    auto* group = new QButtonGroup(list);
    for (auto kind : allCases<ProjectKind>()) {
        auto* row = new KindRow(qtText(label(kind)), list);
        group->addButton(row);
        column->addWidget(row);
        kindButtons_[kind] = row;
        // clicked, not toggled: refresh() sets the check marks from code, which emits toggled but
        // not clicked, so it does not come back here.
        connect(row, &QAbstractButton::clicked, this, [this, kind] { chooseKind(kind); });
    }
    column->addStretch(1);
    return list;
}

QWidget* NewProjectSheet::makeDetails()
{
    auto* details = new QWidget(this);
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    title_ = new QLineEdit(details);
    author_
        = new QLineEdit(QString::fromStdString(EditorSettings::storedAuthorName(model_.defaults())), details);
    author_->setPlaceholderText(QStringLiteral("Your name"));

    const auto locale = LanguageOptions::interfaceLocale();
    const auto defaultCode = LanguageOptions::defaultLanguageCode(locale);
    language_ = new QComboBox(details);
    // The default is passed as the selected code too. It is therefore in the list, and findData()
    // below finds it.
    for (const auto& code : LanguageOptions::options(defaultCode, defaultCode))
        language_->addItem(
            QString::fromStdString(LanguageOptions::displayName(code, locale)), QString::fromStdString(code));
    language_->setCurrentIndex(language_->findData(QString::fromStdString(defaultCode)));

    wordTarget_ = new QLineEdit(details);
    wordTarget_->setPlaceholderText(QStringLiteral("None"));
    connect(wordTarget_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // "12,000" becomes "12000". Setting the text calls this again, but filtering digits
        // changes nothing the second time, so it ends there.
        const QString filtered = filteredWordTarget(text);
        if (filtered != text)
            wordTarget_->setText(filtered);
    });

    hasDeadline_ = new QCheckBox(details);
    hasDeadline_->setAccessibleName(QStringLiteral("Deadline"));
    // Today as the store counts days, so that a host fixing the store's clock fixes this too.
    const CalendarDay day = model_.store().today();
    const QDate today(int(day.year), int(day.month), int(day.day));
    // A shorter month gives its last day: three months after 30 November is the end of February.
    const QDate inThreeMonths = today.addMonths(3);
    deadline_ = new QDateEdit(inThreeMonths.isValid() ? inThreeMonths : today, details);
    deadline_->setAccessibleName(QStringLiteral("Deadline"));
    deadline_->setCalendarPopup(true);
    // Days before today cannot be picked.
    deadline_->setMinimumDate(today);
    noDeadline_ = plainLabel(QStringLiteral("None"), details);
    Palette::setTextColor(*noDeadline_, Palette::muted());
    // The date field and "None" share this row; refresh() shows one of them, by the check box.
    auto* deadlineRow = new QHBoxLayout;
    deadlineRow->setSpacing(8);
    deadlineRow->addWidget(hasDeadline_);
    deadlineRow->addWidget(deadline_);
    deadlineRow->addWidget(noDeadline_);
    deadlineRow->addStretch(1);
    connect(hasDeadline_, &QCheckBox::toggled, this, &NewProjectSheet::refresh);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Title"), title_);
    form->addRow(QStringLiteral("Author"), author_);
    form->addRow(QStringLiteral("Language"), language_);
    form->addRow(QStringLiteral("Word target"), wordTarget_);
    form->addRow(QStringLiteral("Deadline"), deadlineRow);
    column->addLayout(form);
    column->addWidget(new Rule(details));

    auto* structure = new QVBoxLayout;
    structure->setSpacing(10);
    auto* caption = new CapsLabel(QStringLiteral("Starting structure"), 10, details);
    Palette::setTextColor(*caption, Palette::muted());
    structure->addWidget(caption);
    includeStructure_ = new QCheckBox(details);
    structureLabel_ = plainLabel({}, details);
    structureLabel_->setWordWrap(true);
    structure->addWidget(new WrappingCheckBox(includeStructure_, structureLabel_, details));
    // template_ is written before refresh(), which sets the box from it; in the other order the
    // box would jump back. When refresh() itself changes the box it comes through here once more
    // and then finds nothing to change.
    connect(includeStructure_, &QCheckBox::toggled, this, [this](bool on) {
        template_.includeStructure = on;
        refresh();
    });

    // A widget of its own, so that refresh() can hide the rows together.
    childrensBookForm_ = new QWidget(details);
    auto* childrens = new QFormLayout(childrensBookForm_);
    childrens->setContentsMargins(0, 0, 0, 0);
    pageUnit_ = new QComboBox(childrensBookForm_);
    pageUnit_->addItem(QStringLiteral("Single pages"), QStringLiteral("page"));
    pageUnit_->addItem(QStringLiteral("Two-page spreads"), QStringLiteral("spread"));
    // Starting values are set before the signals are connected, here and for the spin boxes below:
    // a handler would call refresh(), which uses widgets not made yet, such as the style guide's
    // label. Index 1 has to agree with the spread set in the constructor.
    pageUnit_->setCurrentIndex(1);
    connect(pageUnit_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Depends on the order the items were added in: single pages first.
        template_.pageUnit = index == 0 ? ProjectTemplate::PageUnit::page : ProjectTemplate::PageUnit::spread;
        refresh();
    });
    pageCount_ = new QSpinBox(childrensBookForm_);
    pageCount_->setRange(1, 64);
    pageCount_->setValue(static_cast<int>(template_.pageCount));
    pageCountLabel_ = plainLabel({}, childrensBookForm_);
    connect(pageCount_, &QSpinBox::valueChanged, this, [this](int count) {
        template_.pageCount = count;
        refresh();
    });
    wordsPerPageField_ = new QSpinBox(childrensBookForm_);
    // Zero stands for no target: the label says so, and createProject() then leaves the value out.
    wordsPerPageField_->setRange(0, 500);
    wordsPerPageField_->setSingleStep(5);
    wordsPerPageField_->setValue(wordsPerPage_);
    wordsPerPageLabel_ = plainLabel({}, childrensBookForm_);
    connect(wordsPerPageField_, &QSpinBox::valueChanged, this, [this](int words) {
        wordsPerPage_ = words;
        refresh();
    });
    childrens->addRow(QStringLiteral("Laid out as"), pageUnit_);
    childrens->addRow(pageCountLabel_, pageCount_);
    childrens->addRow(wordsPerPageLabel_, wordsPerPageField_);
    structure->addWidget(childrensBookForm_);

    magazineForm_ = new QWidget(details);
    auto* magazine = new QFormLayout(magazineForm_);
    magazine->setContentsMargins(0, 0, 0, 0);
    articleCount_ = new QSpinBox(magazineForm_);
    articleCount_->setRange(1, 30);
    articleCount_->setValue(static_cast<int>(template_.articleCount));
    articleCountLabel_ = plainLabel({}, magazineForm_);
    connect(articleCount_, &QSpinBox::valueChanged, this, [this](int count) {
        template_.articleCount = count;
        refresh();
    });
    magazine->addRow(articleCountLabel_, articleCount_);
    structure->addWidget(magazineForm_);

    styleGuide_ = plainLabel({}, details);
    styleGuide_->setWordWrap(true);
    styleGuide_->setFont(sansFont(12));
    Palette::setTextColor(*styleGuide_, Palette::muted());
    structure->addWidget(styleGuide_);
    column->addLayout(structure);
    return details;
}

QWidget* NewProjectSheet::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 20, 20, 20);
    row->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), footer);
    create_ = new QPushButton(QStringLiteral("Create"), footer);
    // Return in one of the dialog's fields presses this button.
    create_->setDefault(true);
    row->addWidget(cancel_);
    row->addWidget(create_);
    // Clears the flag and no more; the main window closes the sheet in answer to it.
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.setShowingNewProject(false); });
    connect(create_, &QPushButton::clicked, this, &NewProjectSheet::createProject);
    return footer;
}

QString NewProjectSheet::language() const
{
    // The code kept with the item, not the name shown.
    return language_->currentData().toString();
}

// Changes the kind alone. Counts set for another kind stay in template_ and are there again when
// the author returns to it.
void NewProjectSheet::chooseKind(ProjectKind kind)
{
    template_.kind = kind;
    refresh();
}

// Brings the form in line with template_ and can be called at any time once the widgets exist. The
// spin boxes and the page unit are not written here: their values go one way, into the stored
// choices.
void NewProjectSheet::refresh()
{
    const auto kind = template_.kind;
    // The group ignores the unchecking of its checked row. Checking the chosen row is what clears
    // the old one, so the order of the rows does not matter.
    for (auto [rowKind, button] : kindButtons_)
        button->setChecked(rowKind == kind);
    title_->setPlaceholderText(QStringLiteral("Untitled ") + qtText(workNoun(kind)));

    deadline_->setVisible(hasDeadline_->isChecked());
    noDeadline_->setVisible(!hasDeadline_->isChecked());

    includeStructure_->setChecked(template_.includeStructure);
    structureLabel_->setText(qtText(structureDescription(kind)));
    includeStructure_->setAccessibleName(structureLabel_->text());
    // At most one of the two forms shows, and neither when the starting structure is off.
    childrensBookForm_->setVisible(template_.includeStructure && kind == ProjectKind::childrensBook);
    magazineForm_->setVisible(template_.includeStructure && kind == ProjectKind::magazine);

    const QString unit = unitWord(template_.pageUnit);
    pageCountLabel_->setText(counted(static_cast<int>(template_.pageCount), unit));
    // 40 with spreads reads "About 40 words per spread".
    wordsPerPageLabel_->setText(wordsPerPage_ == 0
            ? QStringLiteral("No word target")
            : QStringLiteral("About %1 words per %2").arg(wordsPerPage_).arg(unit));
    articleCountLabel_->setText(counted(static_cast<int>(template_.articleCount), QStringLiteral("article")));

    QStringList headings;
    for (auto heading : styleGuideHeadings(kind))
        headings << qtText(heading).toLower();
    styleGuide_->setText(QStringLiteral("The style guide starts with prompts to fill in: ")
        + headings.join(QStringLiteral(", ")) + '.');
}

// Keeps the digits 0 to 9 and drops what goes beyond maximumTargetDigits. QChar::isDigit() would
// also let in the digits of other scripts, which from_chars() in createProject() does not read.
QString NewProjectSheet::filteredWordTarget(const QString& text)
{
    QString digits;
    for (const QChar character : text) {
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9')
            && digits.size() < maximumTargetDigits)
            digits += character;
    }
    return digits;
}

// Blanks inside the text stay, as do line breaks: "  My Book" followed by a tab gives "My Book".
// For a text of blanks alone the first loop runs to the end, the second has nothing left to do,
// and the result is empty.
std::string NewProjectSheet::trimmedSpacesAndTabs(const QString& text)
{
    auto isBlank
        = [](QChar character) { return character == QLatin1Char(' ') || character == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toStdString();
}

void NewProjectSheet::createProject()
{
    // A copy, so that the form's own choices stay as they are.
    auto chosen = template_;
    chosen.wordsPerPage = wordsPerPage_ >= 1 ? std::optional<std::int64_t>(wordsPerPage_) : std::nullopt;

    std::optional<std::int64_t> target;
    const auto digits = wordTarget_->text().toStdString();
    std::int64_t parsed = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // The whole text must be a number of at least 1. An empty field, "0" or a number too large for
    // 64 bits leaves the target unset, and the project is created without one.
    if (!digits.empty() && problem == std::errc() && end == digits.data() + digits.size() && parsed >= 1)
        target = parsed;

    std::optional<CalendarDay> deadline;
    if (hasDeadline_->isChecked()) {
        // The day picked, as picked: never through a time, which a time zone could move.
        const QDate day = deadline_->date();
        deadline = CalendarDay {day.year(), day.month(), day.day()};
    }

    auto& store = model_.store();
    const auto project = store.library().create(trimmedSpacesAndTabs(title_->text()), chosen,
        trimmedSpacesAndTabs(author_->text()), language().toStdString());
    // create() is given neither value, so they are set on the new project by its ID, and the step
    // is skipped when both are missing.
    if (target || deadline) {
        model_.perform(
            [&] { store.library().update(project.id, {.wordTarget = target, .deadline = deadline}, false); });
    }
    model_.setProjectID(project.id);
    // Comes last, since the main window answers by closing the sheet this form is in.
    model_.setShowingNewProject(false);
}

} // namespace vellory::app

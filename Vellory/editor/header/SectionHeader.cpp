/*
 * Shows one section's controls, title and synopsis, and sends what the author changes there to the
 * store. Store changes come back through storeChanged, which only marks what to read again and
 * schedules a refresh. Refresh then takes the cheapest way that will do: typed texts and changed
 * blocks are looked up alone, anything else reads the whole section. All ways end in show, which
 * compares the new facts with the last ones and touches the widgets that differ. Focus runs both
 * ways between the title and synopsis fields and the block editor's controller.
 */
#include "editor/header/SectionHeader.h"

#include "assistant/AssistantService.h"
#include "assistant/AssistantWorkingRow.h"
#include "book/LayoutMenu.h"
#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/header/ControlRowLayout.h"
#include "editor/header/MenuLabel.h"
#include "editor/header/WordTargetAlert.h"
#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"
#include "model/tree/SectionTreeEdits.h"
#include "sections/SectionEntryLinks.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"
#include "store/TypingPath.h"
#include "widgets/CapsLabel.h"
#include "widgets/EditableTitle.h"
#include "widgets/Fonts.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/SegmentedTabs.h"
#include "widgets/StatusColor.h"
#include "widgets/Swatch.h"
#include "widgets/TextButton.h"

#include <QActionGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace vellory::app {

namespace {

constexpr int headerCaptionSize = 11;
constexpr int swatchSize = 8;
constexpr int swatchGap = 6;
constexpr int titleGap = 8;
constexpr int synopsisGap = 10;
constexpr int linksGap = 14;
constexpr int workingGap = 14;

// A row of the header that keeps its gap above it and goes with it when hidden.
QWidget* spacedRow(QWidget* content, int gapAbove, int maxWidth)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, gapAbove, 0, 0);
    layout->setSpacing(0);
    content->setMaximumWidth(maxWidth);
    // The content has all the stretch and grows to its maximum width; in a wider row the empty
    // stretch after it takes the rest, which keeps the content at the left.
    layout->addWidget(content, 1, Qt::AlignTop);
    layout->addStretch(0);
    return row;
}

// A swatch and a menu side by side, centred on each other.
QWidget* swatchItem(Swatch* swatch, MenuLabel* menu)
{
    auto* item = new QWidget;
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(swatchGap);
    layout->addWidget(swatch, 0, Qt::AlignVCenter);
    layout->addWidget(menu, 0, Qt::AlignVCenter);
    item->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return item;
}

// A titled list of every value of the enumeration, in its order, one of them marked as chosen.
template<class Enum> void addPicker(QMenu& menu, const QString& title, std::function<void(Enum)> choose)
{
    menu.addSection(title);
    auto* group = new QActionGroup(&menu);
    for (const auto& [value, raw] : RawValues<Enum>::table) {
        auto* action = menu.addAction(plainMenuText(label(value)));
        // An action group is exclusive by default, so checking one value unchecks the one before.
        // The data is what checkedAction later finds the action by.
        action->setCheckable(true);
        action->setData(static_cast<int>(value));
        group->addAction(action);
        // An action is triggered by the author's choice but not by setChecked, so show can move
        // the mark without writing back to the store.
        QObject::connect(action, &QAction::triggered, &menu, [choose, value = value] { choose(value); });
    }
}

template<class Enum> QAction* checkedAction(QMenu& menu, Enum value)
{
    // Titles and separators hold no data, which reads as 0, so they are passed over as not
    // checkable. The checkable "Print Title in Export" has no data either: it must stay after the
    // kinds in its menu, or it would be found for a kind whose value is 0.
    for (auto* action : menu.actions()) {
        if (action->isCheckable() && action->data().toInt() == static_cast<int>(value))
            return action;
    }
    return nullptr;
}

} // namespace

SectionHeader::SectionHeader(
    AppModel& model, BlockEditorController& controller, std::string sectionID, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , controller_(controller)
    , controllerAlive_(&controller)
    , sectionID_(std::move(sectionID))
    , rows_(new QVBoxLayout(this))
    , controls_(nullptr)
    , kindMenu_(new MenuLabel)
    , statusItem_(nullptr)
    , statusSwatch_(new Swatch(QColor(), swatchSize))
    , statusMenu_(new MenuLabel)
    , wordItem_(nullptr)
    , overTargetSwatch_(new Swatch(Palette::yellow(), swatchSize))
    , wordMenu_(new MenuLabel)
    , reviewLabel_(new CapsLabel(QString(), headerCaptionSize))
    , resolvedButton_(new TextButton(QString()))
    , tabs_(
          new SegmentedTabs(QStringList {modeTitle(SectionMode::edit), modeTitle(SectionMode::read)}, false))
    , title_(new EditableTitle(QString(), titleSize))
    , synopsisRow_(nullptr)
    , synopsis_(new GrowingTextEdit(1))
    , workingBox_(nullptr)
    , workingRow_(new AssistantWorkingRow(model.assistant()))
    , pendingRefresh_(*this, [this] { refresh(); })
{
    rows_->setContentsMargins(leftInset, 0, rightInset, 0);
    rows_->setSpacing(0);
    rows_->setAlignment(Qt::AlignLeft);
    // The controls come before the menus, and both before the first refresh, whose show call uses
    // the captions and the actions they make.
    buildControls();
    buildMenus();

    auto* titleRow = new QWidget;
    auto* titleLayout = new QVBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, titleGap, 0, 0);
    titleLayout->addWidget(title_);
    rows_->addWidget(titleRow);
    connect(title_, &EditableTitle::committed, this, &SectionHeader::typeTitle);
    connect(
        title_->field(), &GrowingTextEdit::caretMoved, this, [this] { model_.store().typing().endBurst(); });
    connect(title_, &EditableTitle::submitted, this, &SectionHeader::titleSubmitted);
    // The focus is given up only while it is still the title's; if it has already moved to a
    // block, clearing it would take it from there. The controller is held by reference, which
    // cannot tell that it is gone, so controllerAlive_ is asked first.
    connect(title_, &EditableTitle::editingChanged, this, [this](bool editing) {
        if (!editing && controllerAlive_ && controller_.focus() == EditorFocus::title())
            controller_.setFocus(std::nullopt);
    });

    synopsis_->setPlaceholderText(QStringLiteral("Synopsis: what happens here, in a sentence or two"));
    synopsis_->setFont(sansFont(14));
    synopsis_->setLineSpacing(3);
    auto synopsisColors = synopsis_->palette();
    synopsisColors.setColor(QPalette::Text, Palette::muted());
    synopsis_->setPalette(synopsisColors);
    synopsis_->installEventFilter(this);
    connect(synopsis_, &GrowingTextEdit::textEdited, this, &SectionHeader::typeSynopsis);
    connect(synopsis_, &GrowingTextEdit::caretMoved, this, [this] { model_.store().typing().endBurst(); });
    synopsisRow_ = spacedRow(synopsis_, synopsisGap, textColumnWidth);
    rows_->addWidget(synopsisRow_);

    workingRow_->setSubject(sectionID_);
    workingBox_ = spacedRow(workingRow_, workingGap, textColumnWidth);
    rows_->addWidget(workingBox_);
    // The state at the start is shown by hand; the subscription below is for the changes after it.
    showWork();
    assistantSubscription_ = model_.assistant().subscribe([this](AssistantService::Property property) {
        if (property == AssistantService::Property::running)
            showWork();
    });

    connect(&controller_, &BlockEditorController::focusChanged, this, &SectionHeader::followFocus);
    if (model_.takeNaming(sectionID_)) {
        title_->beginEditing();
        title_->field()->setFocus(Qt::OtherFocusReason);
    }
    connect(&model_, &AppModel::showResolvedCommentsChanged, this, &SectionHeader::showResolvedSwitch);
    showResolvedSwitch();
    // Another project makes the facts and the tally useless as a start, so the section is read
    // whole.
    connect(&model_, &AppModel::projectIDChanged, this, [this] {
        readAll_ = true;
        pendingRefresh_.schedule();
    });
    storeSubscription_
        = model_.store().subscribe([this](const StoreChange& change) { storeChanged(change); });
    showMode();
    // There are no facts yet, so this first refresh always goes on to read the whole section.
    refresh();
}

SectionHeader::~SectionHeader()
{
    // The alert's parent is the window and not this header, so it would otherwise stay open after
    // the header is gone.
    if (alert_)
        alert_->close();
}

void SectionHeader::buildControls()
{
    auto* row = new QWidget;
    controls_ = new ControlRowLayout(CapsLabel::fontOf(headerCaptionSize), row);
    Palette::setTextColor(*row, Palette::muted());

    statusItem_ = swatchItem(statusSwatch_, statusMenu_);
    statusItem_->setToolTip(QStringLiteral("Status"));
    wordItem_ = swatchItem(overTargetSwatch_, wordMenu_);
    Palette::setTextColor(*reviewLabel_, Palette::muted());
    // All four get their parent here, since arrangeControls adds only the shown ones to the
    // layout: the review label stays out until there is something to review, and would have no
    // owner.
    for (QWidget* control :
        {static_cast<QWidget*>(kindMenu_), statusItem_, wordItem_, static_cast<QWidget*>(reviewLabel_)})
        control->setParent(row);
    arrangeControls();

    resolvedButton_->setFont(sansFont(12, QFont::Medium));
    auto resolvedColors = resolvedButton_->palette();
    resolvedColors.setColor(QPalette::ButtonText, Palette::muted());
    resolvedButton_->setPalette(resolvedColors);
    // Hidden until showResolvedSwitch finds a resolved comment; while hidden it takes no room in
    // the layout.
    resolvedButton_->hide();
    connect(resolvedButton_, &QPushButton::clicked, this,
        [this] { model_.setShowResolvedComments(!model_.showResolvedComments()); });
    controls_->setSwitch(resolvedButton_);

    tabs_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(tabs_, &SegmentedTabs::selectionChanged, this, [this](int index) {
        const auto chosen = index == 0 ? SectionMode::edit : SectionMode::read;
        // The header only asks for the mode and changes nothing itself; the change arrives through
        // setMode. A selection that matches the current mode is the header's own doing and is not
        // announced.
        if (chosen != mode_)
            Q_EMIT modeChosen(chosen);
    });
    controls_->setTabs(tabs_);
    rows_->addWidget(row);
}

void SectionHeader::buildMenus()
{
    auto* kinds = kindMenu_->menu();
    addPicker<SectionKind>(*kinds, QStringLiteral("Kind"), [this](SectionKind kind) {
        perform([&] { model_.store().sections().update(sectionID_, SectionUpdate {.kind = kind}, true); });
    });
    kinds->addSeparator();
    printTitle_ = kinds->addAction(QStringLiteral("Print Title in Export"));
    printTitle_->setCheckable(true);
    // Connected to triggered and not to toggled, because show also sets this check mark and must
    // not cause a write.
    connect(printTitle_, &QAction::triggered, this,
        [this](bool print) { perform([&] { model_.store().sections().setShowTitle(sectionID_, print); }); });

    addPicker<SectionStatus>(*statusMenu_->menu(), QStringLiteral("Status"), [this](SectionStatus status) {
        perform(
            [&] { model_.store().sections().update(sectionID_, SectionUpdate {.status = status}, true); });
    });

    auto* words = wordMenu_->menu();
    // Show decides which of the three are visible: the first without a target, the other two with
    // one.
    setTarget_ = words->addAction(QStringLiteral("Set Word Target…"));
    changeTarget_ = words->addAction(QStringLiteral("Change Word Target…"));
    removeTarget_ = words->addAction(QStringLiteral("Remove Word Target"));
    connect(setTarget_, &QAction::triggered, this, &SectionHeader::editWordTarget);
    connect(changeTarget_, &QAction::triggered, this, &SectionHeader::editWordTarget);
    connect(removeTarget_, &QAction::triggered, this,
        [this] { perform([&] { model_.store().sections().setWordTarget(sectionID_, std::nullopt); }); });
}

template<class Operation> void SectionHeader::perform(Operation&& operation)
{
    model_.perform(std::forward<Operation>(operation));
}

// ---- Following the store ----

void SectionHeader::storeChanged(const StoreChange& change)
{
    if (change.property != StoreChange::Property::projects)
        return;
    // A change that names no project is taken to concern this one too.
    if (change.projectID && change.projectID != model_.projectID())
        return;
    const auto& scope = change.scope;
    if (scope.sectionID && scope.blockID) {
        // A block changes only the counts, and only those of this section and its subsections.
        if (!tally_.covers(*scope.sectionID))
            return;
        // A set, so a block that changes many times before the refresh is looked up once.
        changedBlocks_.insert(*scope.blockID);
    } else if (scope.typedField) {
        // Typing changes that one text: of what the header shows, only its own title and synopsis.
        const bool shown = *scope.typedField == TypedField::Name::sectionTitle
            || *scope.typedField == TypedField::Name::sectionSynopsis;
        if (!shown || scope.sectionID != sectionID_)
            return;
        typedText_ = true;
    } else {
        // Whatever is neither a block nor typing may have changed anything shown, the kind, the
        // target or the subsections, so nothing is followed piecemeal.
        readAll_ = true;
    }
    // The marks add up until the refresh: a typed title and two changed blocks are handled in one
    // pass.
    pendingRefresh_.schedule();
}

void SectionHeader::refreshNow()
{
    // The scheduled refresh is dropped, as the whole read below covers whatever it was waiting
    // for.
    pendingRefresh_.cancel();
    readAll_ = true;
    refresh();
}

void SectionHeader::refresh()
{
    // The marks are taken and cleared before any work, so a change that comes in meanwhile is kept
    // for the next refresh.
    const auto blocks = std::exchange(changedBlocks_, {});
    const bool typed = std::exchange(typedText_, false);
    // The order counts. The readAll_ mark is cleared in every case, and facts_ is checked before
    // the two follow methods, which both dereference it. If either of them cannot find its record,
    // the whole section is read instead.
    if (!std::exchange(readAll_, false) && facts_ && (!typed || followTyping()) && followBlocks(blocks))
        return;
    const auto project = model_.store().findProject(model_.projectID());
    const auto section = project ? findSection(*project, sectionID_) : std::nullopt;
    // A section that is no longer in the project leaves the header showing its last facts.
    if (!section)
        return;
    ++sectionReads_;
    // The tally is made afresh from the whole section, so later block changes start from right
    // counts.
    tally_.recount(*section);
    const auto facts = SectionFacts::of(*section);
    // Equal facts need no show, but the layout menu and the entry links depend on more than the
    // facts and are looked at either way.
    if (facts != facts_)
        show(facts);
    showLayoutMenu(*project, *section);
    showEntryLinks(*project, *section);
}

bool SectionHeader::followTyping()
{
    const auto& projectID = model_.projectID();
    const auto* section = projectID ? model_.queries().section(*projectID, sectionID_) : nullptr;
    if (!section)
        return false;
    // The last facts are copied and only the two typed texts replaced, so typing costs neither a
    // recount nor a copy of the project.
    auto facts = *facts_;
    facts.title = section->title;
    facts.synopsis = section->synopsis;
    if (facts != facts_)
        show(facts);
    return true;
}

bool SectionHeader::followBlocks(const std::set<std::string>& blockIDs)
{
    const auto& projectID = model_.projectID();
    if (!projectID)
        return false;
    for (const auto& blockID : blockIDs) {
        const auto* block = model_.queries().block(*projectID, blockID);
        // Giving up halfway leaves the tally partly updated, which does no harm: the false result
        // makes refresh recount it.
        if (!block || !tally_.update(*block))
            return false;
    }
    // With no changed blocks the tally still holds the same counts, the facts come out equal and
    // nothing is shown again.
    auto facts = *facts_;
    facts.words = tally_.words();
    facts.reviewCount = tally_.reviewCount();
    facts.hasResolvedComments = tally_.hasResolvedComments();
    if (facts != facts_)
        show(facts);
    return true;
}

void SectionHeader::show(const SectionFacts& facts)
{
    const auto before = facts_.value_or(SectionFacts {});
    // Comparing alone would not do the first time: a new draft section with no words can equal the
    // default facts, and its captions would stay empty.
    const bool first = !facts_;
    // Stored before the widgets are updated, because arrangeControls and showResolvedSwitch read
    // facts_ and not the argument.
    facts_ = facts;

    if (first || facts.kind != before.kind || facts.titlePrinted != before.titlePrinted) {
        kindMenu_->setCaption(QString::fromUtf8(label(facts.kind)));
        kindMenu_->setToolTip(kindToolTip(facts.titlePrinted));
        if (auto* chosen = checkedAction(*kindMenu_->menu(), facts.kind))
            chosen->setChecked(true);
        printTitle_->setChecked(facts.titlePrinted);
        title_->setPlaceholder(untitledPlaceholder(facts.kind));
    }
    if (first || facts.status != before.status) {
        statusMenu_->setCaption(QString::fromUtf8(label(facts.status)));
        statusSwatch_->setColor(statusColor(facts.status));
        if (auto* chosen = checkedAction(*statusMenu_->menu(), facts.status))
            chosen->setChecked(true);
    }
    if (first || facts.words != before.words || facts.wordTarget != before.wordTarget) {
        wordMenu_->setCaption(wordLabel(facts.words, facts.wordTarget));
        wordItem_->setToolTip(wordToolTip(facts));
        // With a target of 1,000 the swatch appears at 1,001 words.
        overTargetSwatch_->setVisible(facts.overTarget());
        setTarget_->setVisible(!facts.wordTarget);
        changeTarget_->setVisible(facts.wordTarget.has_value());
        removeTarget_->setVisible(facts.wordTarget.has_value());
    }
    if (first || facts.reviewCount != before.reviewCount) {
        reviewLabel_->setCaption(QString::number(facts.reviewCount) + QStringLiteral(" to review"));
        // The label joins the flow when the count leaves 0 and goes when it returns there; from 3
        // to 4 the list of controls is the same and the call returns early.
        arrangeControls();
    }
    showResolvedSwitch();
    tabs_->setToolTip(readToolTip(facts.hasSubsections));
    title_->setText(QString::fromStdString(facts.title));
    synopsis_->syncText(QString::fromStdString(facts.synopsis));
}

void SectionHeader::showLayoutMenu(const Project& project, const Section& section)
{
    // The kind, the layout and the page setup are compared with those last handled, so other
    // changes to the section leave the menu alone.
    const auto shown = std::make_tuple(section.kind, section.layout, project.page);
    if (layoutShown_ == shown)
        return;
    layoutShown_ = shown;
    const bool wanted = LayoutMenu::isShown(section, project);
    shownLayout_ = wanted;
    // The menu is made the first time it is wanted and then kept: when unwanted it only leaves the
    // flow, still following the section so that it is right when it comes back.
    if (!layoutMenu_ && wanted)
        layoutMenu_ = new LayoutMenu(model_, project, section, controls_->parentWidget());
    else if (layoutMenu_)
        layoutMenu_->setSection(project, section);
    arrangeControls();
}

void SectionHeader::arrangeControls()
{
    // A hidden item would still take its gap in the flow: only what is shown is in it.
    std::vector<QWidget*> shown {kindMenu_};
    if (layoutMenu_ && shownLayout_)
        shown.push_back(layoutMenu_);
    shown.push_back(statusItem_);
    shown.push_back(wordItem_);
    if (facts_ && facts_->reviewCount > 0)
        shown.push_back(reviewLabel_);
    // The assistant's menu shows itself only while it has something to offer.
    const bool menuHidden = assistantMenu_ && assistantMenu_->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && assistantMenu_->isHidden();
    // A child widget that was never shown also counts as hidden to Qt. Only an explicit hide keeps
    // the menu out, or a new one would never get into the flow.
    if (assistantMenu_ && !menuHidden)
        shown.push_back(assistantMenu_);
    // This also ends the round trip through eventFilter: showing the assistant's menu below queues
    // another call, which finds the same list and stops here.
    if (shown == arranged_)
        return;
    // Only the layout items are deleted; the widgets stay children of the row and can be added
    // again.
    controls_->clearFlow();
    for (QWidget* widget : {static_cast<QWidget*>(kindMenu_), static_cast<QWidget*>(layoutMenu_), statusItem_,
             wordItem_, static_cast<QWidget*>(reviewLabel_), assistantMenu_.data()}) {
        // A widget that is out of the layout would still be drawn at its old place, so it has to
        // be hidden.
        if (widget && std::find(shown.begin(), shown.end(), widget) == shown.end())
            widget->hide();
    }
    for (auto* widget : shown) {
        // The layout and assistant menus are buttons drawn as captions.
        if (widget == layoutMenu_ || widget == assistantMenu_)
            controls_->addButton(widget);
        else
            controls_->addWidget(widget);
        widget->show();
    }
    arranged_ = std::move(shown);
}

void SectionHeader::showEntryLinks(const Project& project, const Section& section)
{
    // The links are made once, at the first whole read, as they need the project and the section;
    // later reads leave them alone.
    if (links_)
        return;
    links_ = new SectionEntryLinks(model_, project, section);
    linksRow_ = spacedRow(links_, linksGap, textColumnWidth);
    // Right under the synopsis, and so above the assistant's working row.
    rows_->insertWidget(rows_->indexOf(synopsisRow_) + 1, linksRow_);
    // The new row has missed the mode set before it existed, so the mode is applied again.
    showMode();
}

void SectionHeader::showResolvedSwitch()
{
    // Before the first read there are no facts, and the switch stays hidden.
    resolvedButton_->setVisible(facts_ && facts_->hasResolvedComments && mode_ == SectionMode::edit);
    resolvedButton_->setText(
        model_.showResolvedComments() ? QStringLiteral("Hide resolved") : QStringLiteral("Show resolved"));
}

void SectionHeader::showWork()
{
    workingRow_->refresh();
    workingBox_->setVisible(model_.assistant().isRunning(sectionID_));
}

// ---- Mode and focus ----

void SectionHeader::setMode(SectionMode mode)
{
    if (mode == mode_)
        return;
    // Set before the tabs are, so that a selection change coming from them matches mode_ and is
    // not announced as a choice.
    mode_ = mode;
    showMode();
}

void SectionHeader::showMode()
{
    const bool editing = mode_ == SectionMode::edit;
    tabs_->setSelection(editing ? 0 : 1);
    showResolvedSwitch();
    synopsisRow_->setVisible(editing);
    // There is no links row until the section has first been read.
    if (linksRow_)
        linksRow_->setVisible(editing);
}

void SectionHeader::setAssistantMenu(QWidget* menu)
{
    if (assistantMenu_ == menu)
        return;
    if (assistantMenu_) {
        // Hidden at once but deleted only later, since the flow still holds the old menu's item
        // until arrangeControls below takes it out.
        assistantMenu_->hide();
        assistantMenu_->deleteLater();
    }
    // The flow is made again, without the menu that goes.
    arranged_.clear();
    assistantMenu_ = menu;
    if (menu) {
        menu->setParent(controls_->parentWidget());
        // Its showing and hiding is watched in eventFilter, as that changes which controls are in
        // the flow.
        menu->installEventFilter(this);
    }
    arrangeControls();
}

void SectionHeader::followFocus()
{
    const auto& focus = controller_.focus();
    // The checks for a field already in use stop a loop: a click into the synopsis sets the
    // controller's focus, whose signal comes back here and finds nothing to do.
    if (focus == EditorFocus::title() && !title_->isEditing())
        title_->beginEditing();
    else if (focus == EditorFocus::synopsis() && mode_ == SectionMode::edit && !synopsis_->hasFocus())
        synopsis_->setFocus(Qt::OtherFocusReason);
}

bool SectionHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == assistantMenu_
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        // Queued, so the flow is rebuilt once the menu has finished showing or hiding and not in
        // the middle of it.
        QMetaObject::invokeMethod(
            this, [this] { arrangeControls(); }, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    if (!controllerAlive_)
        return QWidget::eventFilter(watched, event);
    if (watched == synopsis_ && event->type() == QEvent::FocusIn)
        controller_.setFocus(EditorFocus::synopsis());
    if (watched == synopsis_ && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The window going to the back, or a menu over it, leaves the field where it is.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && controller_.focus() == EditorFocus::synopsis())
            controller_.setFocus(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Typing and the word target ----

void SectionHeader::typeTitle(const QString& text)
{
    // The store reports this as a change to a typed field of this section, which refresh answers
    // through followTyping.
    model_.store().typing().type({TypedField::Name::sectionTitle, sectionID_}, text.toStdString());
}

void SectionHeader::typeSynopsis(const QString& text)
{
    model_.store().typing().type({TypedField::Name::sectionSynopsis, sectionID_}, text.toStdString());
}

WordTargetAlert* SectionHeader::wordTargetAlert() const
{
    return alert_.data();
}

void SectionHeader::editWordTarget()
{
    // One alert at a time, and none before the facts that give it the kind and the current target.
    if (alert_ || !facts_)
        return;
    alert_ = new WordTargetAlert(lowerLabel(facts_->kind), facts_->wordTarget, window());
    // An empty target does the same as "Remove Word Target".
    connect(alert_, &WordTargetAlert::chosen, this, [this](std::optional<std::int64_t> target) {
        perform([&] { model_.store().sections().setWordTarget(sectionID_, target); });
    });
    alert_->open();
}

} // namespace vellory::app

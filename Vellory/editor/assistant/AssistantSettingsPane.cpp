/*
 * Builds the assistant's settings page as a form that is thrown away and built again when the
 * service reports a change that matters here. The service's state decides the contents: one
 * sentence when it is not configured, otherwise the account rows, the model choice once it is
 * ready, and the prices. Buttons call the service and leave the form alone, so its changes reach
 * the screen through the subscription and rebuild. A sign-in that fails to start is the exception:
 * the pane keeps that message in problem_ and rebuilds by itself.
 */
#include "editor/assistant/AssistantSettingsPane.h"

#include "assistant/AssistantService.h"
#include "core/Alert.h"
#include "editor/assistant/AssistantLinks.h"
#include "editor/assistant/AssistantTexts.h"
#include "editor/assistant/ModelPicker.h"
#include "editor/assistant/RefreshWhileShown.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

// The desktop's callout and caption sizes, and the red of warnings.
constexpr int calloutSize = 12;
constexpr int captionSize = 11;
const QColor warningRed(0xC4, 0x2B, 0x1C);

QLabel* warning(const QString& text, int size)
{
    auto* label = formText(text, false, size);
    Palette::setTextColor(*label, warningRed);
    return label;
}

// Qt takes an ampersand in a button's text as a shortcut mark, so the shown title goes through
// plainMenuText while the accessible name gets the title unchanged.
QPushButton* button(const QString& title)
{
    auto* made = new QPushButton(plainMenuText(title));
    made->setAccessibleName(title);
    return made;
}

// Lays the leading items out from the left and the trailing ones at the right end. The new widget
// becomes the parent of the items, and has none itself until the caller adds it to a form.
QWidget* row(std::initializer_list<QWidget*> leading, std::initializer_list<QWidget*> trailing, int spacing)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // A sentence among the leading items takes the room; otherwise the space between them does.
    bool sentence = false;
    for (auto* item : leading) {
        auto* label = qobject_cast<QLabel*>(item);
        const bool wraps = label && label->wordWrap();
        sentence = sentence || wraps;
        layout->addWidget(item, wraps ? 1 : 0, Qt::AlignVCenter);
    }
    // With no leading items, as in the credits row, sentence stays false and the stretch pushes
    // the trailing items to the right edge.
    if (!sentence)
        layout->addStretch(1);
    for (auto* item : trailing)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    return widget;
}

QWidget* busyIndicator()
{
    auto* bar = new QProgressBar;
    // An empty range makes the bar show endless activity instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(40, 6);
    return bar;
}

// A price row: the title over its summary on the left, the price on the right.
QWidget* priceRow(const QString& title, const QString& summary, const QString& price)
{
    auto* text = new QWidget;
    auto* column = new QVBoxLayout(text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(formText(title, false));
    // Without a summary no second label is added, so the title is not followed by an empty line.
    if (!summary.isEmpty())
        column->addWidget(formText(summary, true, captionSize));
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The text column takes the spare width, which keeps the prices of successive rows at the
    // right edge.
    layout->addWidget(text, 1);
    auto* cost = plainLabel(price);
    cost->setFont(sansFont(13));
    layout->addWidget(cost, 0, Qt::AlignVCenter | Qt::AlignRight);
    return widget;
}

} // namespace

const QString AssistantSettingsPane::accountFooter = QStringLiteral(
    "The assistant is optional. It gives one-click help on a block and pictures from illustration briefs, paid for "
    "with credits. Using your own model through MCP is free and needs no account. Signing in keeps an account key "
    "in your computer\u2019s keyring.");
const QString AssistantSettingsPane::signOutMessage = QStringLiteral(
    "This computer\u2019s account key is revoked and removed from the keyring. Your credits stay on your account.");
const QString AssistantSettingsPane::manageAccountHelp = QStringLiteral(
    "Opens your account page in the browser, signed in: subscription, credits, invoices and the computers signed "
    "in.");

// Picks one sentence to go under the plan, in order of urgency; an empty string means no note. A
// plan in good standing with 500 credits per period gives "Adds 500 credits each time it renews."
QString AssistantSettingsPane::planNote(const AssistantAccount& account)
{
    if (!account.plan)
        return {};
    const auto& plan = *account.plan;
    // A failed payment comes before the other cases, so it is shown even for a plan that brings no
    // credits or is about to end.
    if (plan.status == "past_due")
        return QStringLiteral("Payment didn\u2019t go through. Update your card on your account page.");
    // Also comes before the cancelled case: a plan without credits has none to keep after it ends.
    if (plan.creditsPerPeriod < 1)
        return {};
    if (plan.cancelAtPeriodEnd)
        return QStringLiteral("Your credits stay after it ends.");
    return QStringLiteral("Adds ") + creditsText(plan.creditsPerPeriod)
        + QStringLiteral(" each time it renews.");
}

AssistantSettingsPane::AssistantSettingsPane(AssistantService& assistant, QWidget* parent)
    : QWidget(parent)
    , assistant_(assistant)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    new RefreshWhileShown(assistant_, *this);
    assistantSubscription_ = assistant_.subscribe([this](AssistantService::Property property) {
        // The page reads none of these four values itself, so their changes don't cost a new form.
        if (property != AssistantService::Property::pendingInMemory && property != AssistantService::Property::running
            && property != AssistantService::Property::pictureBatches && property != AssistantService::Property::receipts)
            rebuild();
    });
    rebuild();
}

// Replaces the whole form instead of updating single rows, so no row has to know what changed. The
// scroll position is carried over, which keeps the page from jumping to the top under the reader.
void AssistantSettingsPane::rebuild()
{
    int scrolled = 0;
    if (form_) {
        scrolled = form_->verticalScrollBar()->value();
        // Deleted later: the control that changed the service may be one of its own.
        form_->hide();
        // Leaving the pane also takes the old form out of the layout, so it doesn't share the
        // space with the new one while its deletion waits for the event loop.
        form_->setParent(nullptr);
        form_->deleteLater();
    }
    form_ = new SettingsForm(this);
    layout()->addWidget(form_);

    if (!assistant_.isConfigured()) {
        form_->addSection(QStringLiteral("Vellory assistant"))
            ->addWideRow(formText(QStringLiteral("The assistant is not available in this build. Your own model can "
                                                 "work on your projects through the MCP tab at no charge."),
                true));
        return;
    }
    auto* account = form_->addSection(QStringLiteral("Vellory account"));
    addAccountRows(*account);
    account->setFooter(accountFooter);

    // The model choice needs a ready service; the prices below are listed either way.
    if (assistant_.isReady()) {
        auto* choices = form_->addSection(QStringLiteral("Choices"));
        auto* picker = new ModelPicker(assistant_, MultiplierStyle::credits);
        choices->addRow(QStringLiteral("Model"), picker);
        const auto* current = assistant_.currentModel();
        if (current && !current->summary.empty())
            choices->addWideRow(formText(qtText(current->summary), true, calloutSize));
    }
    addPrices(*form_);
    // A scroll bar clamps its value to its range, and the range follows from the size of the
    // contents. Without sizing them first, the old offset could be cut to 0; if the new form is
    // shorter, the page ends up at its end.
    form_->widget()->adjustSize();
    form_->verticalScrollBar()->setValue(scrolled);
}

// Shows one of four states, tested in this order: signed in, finishing the sign-in, waiting for
// the browser, signed out. A problem is shown below the last three, since the signed-in case
// returns early.
void AssistantSettingsPane::addAccountRows(FormSection& section)
{
    if (assistant_.isSignedIn()) {
        addSignedInRows(section);
        return;
    }
    if (assistant_.isFinishingSignIn()) {
        section.addWideRow(row({busyIndicator(), formText(QStringLiteral("Signing in\u2026"), false)}, {}, 8));
    } else if (assistant_.isAwaitingBrowser()) {
        auto* message = formText(
            QStringLiteral("Finish signing in in your browser. Vellory opens again when you\u2019re done."), false);
        auto* cancel = button(QStringLiteral("Cancel"));
        connect(cancel, &QAbstractButton::clicked, this, [this] { assistant_.cancelSignIn(); });
        if (const auto link = assistant_.signInLink()) {
            auto* again = button(QStringLiteral("Open Again"));
            // The slot holds its own copy of the link, because the optional it came from is gone
            // by the time of a click.
            connect(again, &QAbstractButton::clicked, this, [link = *link] { openAssistantLink(link); });
            section.addWideRow(row({busyIndicator(), message}, {again, cancel}, 8));
        } else {
            section.addWideRow(row({busyIndicator(), message}, {cancel}, 8));
        }
    } else {
        auto* signIn = new PillButton(QStringLiteral("Sign In\u2026"), true);
        connect(signIn, &QAbstractButton::clicked, this, &AssistantSettingsPane::signIn);
        section.addWideRow(row({formText(QStringLiteral("Sign in with your email to use the assistant. New here? "
                                                        "Signing in creates your account."),
                                   true)},
            {signIn}, 12));
    }
    // A failure caught by this pane's own signIn goes before the one the service reports, and
    // stays until signIn is called again.
    const auto problem = problem_ ? problem_ : (assistant_.signInProblem() ? std::optional(qtText(*assistant_.signInProblem())) : std::nullopt);
    if (problem)
        section.addWideRow(warning(*problem, calloutSize));
}

// Being signed in doesn't mean that the account or the balance is known yet, so the email row is
// left out and the other rows fall back to a sentence when their value is missing.
void AssistantSettingsPane::addSignedInRows(FormSection& section)
{
    const auto& account = assistant_.account();
    if (account && !account->email.empty())
        section.addRow(QStringLiteral("Signed in as"), plainLabel(qtText(account->email)));

    const auto balance = assistant_.creditsLeft();
    // The test is for a known balance, not for a positive one: a balance of 0 is shown as "0".
    auto* figure = plainLabel(balance ? QString::number(*balance) : QStringLiteral("Not checked yet"));
    figure->setFont(balance ? monoFont(13) : sansFont(13));
    const bool refreshing = assistant_.isRefreshing();
    auto* refresh = button(refreshing ? QStringLiteral("Checking\u2026") : QStringLiteral("Refresh"));
    // Disabled while a check is running, so a second one can't be started from here; a later
    // rebuild enables it again.
    refresh->setEnabled(!refreshing);
    connect(refresh, &QAbstractButton::clicked, this, [this] { assistant_.refresh(); });
    auto* creditsRow = row({}, {figure, refresh}, 10);
    section.addRow(QStringLiteral("Credits"), creditsRow);

    auto* plan = new QWidget;
    auto* lines = new QVBoxLayout(plan);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    if (account && account->plan) {
        auto* line = plainLabel(planLine(account));
        line->setAlignment(Qt::AlignRight);
        lines->addWidget(line, 0, Qt::AlignRight);
        if (const auto note = planNote(*account); !note.isEmpty()) {
            auto* label = account->plan->status == "past_due" ? warning(note, captionSize) : formText(note, true, captionSize);
            // On one line the label keeps its natural width and lines up with the right edge under
            // the plan.
            label->setWordWrap(false);
            lines->addWidget(label, 0, Qt::AlignRight);
        }
    } else {
        auto* none = formText(QStringLiteral("None. Subscribe on your account page."), true);
        none->setWordWrap(false);
        lines->addWidget(none, 0, Qt::AlignRight);
    }
    section.addRow(QStringLiteral("Plan"), plan);

    auto* manage = button(QStringLiteral("Manage Account\u2026"));
    manage->setToolTip(manageAccountHelp);
    connect(manage, &QAbstractButton::clicked, this, [this] { openAccountPage(assistant_, *this); });
    auto* signOut = button(QStringLiteral("Sign Out\u2026"));
    connect(signOut, &QAbstractButton::clicked, this, &AssistantSettingsPane::confirmSignOut);
    section.addWideRow(row({manage}, {signOut}, 8));
}

// Lists the catalog's actions, then the section actions priced by length, then the picture if it
// has a cost. The amounts depend on the current model, so a change of model needs a rebuild to
// show.
void AssistantSettingsPane::addPrices(SettingsForm& form)
{
    auto* prices = form.addSection(QStringLiteral("What it costs"));
    const auto& catalog = assistant_.catalog();
    const auto* model = assistant_.currentModel();
    for (const auto& action : catalog.actions)
        prices->addWideRow(priceRow(
            qtText(action.title), qtText(action.summary), creditsText(assistant_.actionCost(action))));
    for (const auto& action : catalog.sectionActions) {
        // A multiplier of 2 and 3 credits per 1,000 words give "6 credits per 1,000 words"; with
        // no current model the multiplier counts as 1.
        prices->addWideRow(priceRow(qtText(action.title), qtText(action.summary),
            creditsText(creditsTimes(model ? model->multiplier : 1, action.creditsPer1000Words))
                + QStringLiteral(" per 1,000 words")));
    }
    if (const auto price = assistant_.pictureCost()) {
        prices->addWideRow(priceRow(QStringLiteral("Picture from a brief"),
            QStringLiteral("On an illustration block, or all of a section\u2019s missing pictures at once."),
            creditsText(*price)));
    }
    const QString free = QStringLiteral("Nothing is charged when an action fails or finds nothing to change.");
    // The sentence about the chosen model would point at nothing while the service isn't ready,
    // because the Choices section is missing then.
    prices->setFooter(assistant_.isReady() ? QStringLiteral("Prices are for the model chosen above. ") + free : free);
}

void AssistantSettingsPane::signIn()
{
    // Cleared before the attempt, so that a rebuild during it doesn't show the previous failure.
    problem_.reset();
    // Covers both steps: an Error from starting the sign-in or from opening the link ends up as
    // the sentence under the button.
    try {
        const auto link = assistant_.beginSignIn();
        openAssistantLink(link);
    } catch (const Error& failure) {
        problem_ = qtText(failure.message());
        // The message lives in the pane and not in the service, so no change of the service can be
        // counted on to show it.
        rebuild();
    }
}

void AssistantSettingsPane::confirmSignOut()
{
    // A second click while the question is still up must not open another one.
    if (signOutConfirmation_)
        return;
    auto* box = Alert::make(window(), QStringLiteral("Sign out of your Vellory account?"), signOutMessage);
    auto* signOut = Alert::addAnswers(*box, QStringLiteral("Sign Out"), QMessageBox::DestructiveRole);
    connect(signOut, &QAbstractButton::clicked, this, [this] { assistant_.signOut(); });
    signOutConfirmation_ = box;
    // Returns at once instead of waiting for the answer. Signing out therefore hangs on the
    // connection made above, and closing the box any other way changes nothing.
    box->open();
}

} // namespace vellory::app

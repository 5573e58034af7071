/*
 * The assistant's pane: credits, model choice, help texts and the receipts of the session, in one
 * scrolling column. The constructor builds the widgets once; after that, changes come through the
 * subscription to the service. A change of receipts rebuilds their rows, and any other goes to
 * sync(), which reads the whole state again. So the controls do not update the panel themselves:
 * they call the service and let its notice bring the result.
 */
#include "editor/assistant/AssistantPanel.h"

#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "editor/assistant/AssistantLinks.h"
#include "editor/assistant/ModelPicker.h"
#include "editor/assistant/ReceiptRow.h"
#include "editor/assistant/RefreshWhileShown.h"
#include "widgets/CapsLabel.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Formatting.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory::app {

namespace {

QLabel* note(const QString& text)
{
    auto* label = plainLabel(text);
    label->setFont(sansFont(11));
    label->setWordWrap(true);
    Palette::setTextColor(*label, Palette::muted());
    return label;
}

CapsLabel* caption(const QString& text)
{
    auto* label = new CapsLabel(text, 11);
    Palette::setTextColor(*label, Palette::muted());
    return label;
}

// A plain, underlined control of the credits row.
QPushButton* linkButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setFlat(true);
    QFont font = sansFont(12, QFont::Medium);
    font.setUnderline(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    return button;
}

// A nested layout lets the lines of a group stand closer together than the groups of the column
// do.
QVBoxLayout* group(QVBoxLayout& column, int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(spacing);
    column.addLayout(layout);
    return layout;
}

} // namespace

QString AssistantPanel::balanceText(std::optional<std::int64_t> credits)
{
    // An unknown balance shows a dash, so it is not mistaken for a balance of 0.
    return credits ? groupedInteger(*credits) : QStringLiteral("\u2013");
}

QString AssistantPanel::unitText(std::optional<std::int64_t> credits)
{
    // An empty optional does not equal 1, so an unknown balance takes the plural, as 0 does.
    return credits == 1 ? QStringLiteral("credit left") : QStringLiteral("credits left");
}

// The widgets are made without a parent here; they get one when their layouts are attached to the
// content widget.
AssistantPanel::AssistantPanel(AppModel& model, QWidget* parent)
    : QScrollArea(parent)
    , model_(model)
    , assistant_(model.assistant())
    , balance_(plainLabel())
    , unit_(plainLabel())
    , getCredits_(linkButton(QStringLiteral("Get credits")))
    , refresh_(linkButton(QStringLiteral("Refresh")))
    , email_(new ElidedLabel(Qt::ElideMiddle, Qt::AlignRight))
    , picker_(new ModelPicker(assistant_, MultiplierStyle::mark))
    , summary_(note({}))
    , pictures_(new QWidget)
    , receiptsGroup_(new QWidget)
    , receipts_(new QVBoxLayout)
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so the notes wrap; there is no horizontal
    // scroll bar to reach anything wider.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    Palette::setFill(*content, Palette::panel());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(24);

    auto* credits = group(*column, 8);
    credits->addWidget(caption(QStringLiteral("Credits")));
    QFont big = sansFont(28, QFont::DemiBold);
    // Slightly tightened for the large size: 0.56 is 2 percent of 28.
    big.setLetterSpacing(QFont::AbsoluteSpacing, -0.56);
    balance_->setFont(big);
    unit_->setFont(sansFont(13));
    Palette::setTextColor(*unit_, Palette::muted());
    auto* figure = new QHBoxLayout;
    figure->setSpacing(6);
    // A box layout does not align baselines: both sit on the bottom, the smaller text lifted by
    // what the figure's letters reach further below their baseline.
    figure->addWidget(balance_, 0, Qt::AlignBottom);
    figure->addWidget(unit_, 0, Qt::AlignBottom);
    // If the figure's font reaches 7 below the baseline and the unit's 3, the unit is lifted by 4.
    // It needs both fonts, so it comes after they are set.
    unit_->setContentsMargins(0, 0, 0, QFontMetrics(big).descent() - QFontMetrics(unit_->font()).descent());
    figure->addStretch(1);
    credits->addLayout(figure);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(14);
    controls->addWidget(getCredits_);
    controls->addWidget(refresh_);
    // Keeps the links at the left, also when the address is hidden.
    controls->addStretch(1);
    email_->setFont(sansFont(11));
    Palette::setTextColor(*email_, Palette::muted());
    controls->addWidget(email_, 1);
    credits->addLayout(controls);

    auto* models = group(*column, 8);
    models->addWidget(caption(QStringLiteral("Model")));
    picker_->setAccessibleName(QStringLiteral("Model"));
    picker_->setFont(sansFont(12));
    models->addWidget(picker_, 0, Qt::AlignLeft);
    models->addWidget(summary_);
    auto* picturesLayout = new QVBoxLayout(pictures_);
    // The margin of 16 and the group's spacing of 8 make 24, the distance between groups. As the
    // margin belongs to this widget, it goes when the widget is hidden.
    picturesLayout->setContentsMargins(0, 16, 0, 0);
    picturesLayout->setSpacing(8);
    picturesLayout->addWidget(caption(QStringLiteral("Pictures")));
    picturesLayout->addWidget(note(QStringLiteral(
        "Pictures are drawn from each illustration block\u2019s brief, in the look set by the project\u2019s art "
        "direction on the Overview page.")));
    models->addWidget(pictures_);

    column->addWidget(note(QStringLiteral(
        "Choose an action from a block\u2019s menu in the margin, or for a whole section from Assistant above its "
        "title. Rewrites arrive as suggestions you accept or reject; reviews arrive as comments.")));

    auto* receiptsLayout = new QVBoxLayout(receiptsGroup_);
    receiptsLayout->setContentsMargins(0, 0, 0, 0);
    receiptsLayout->setSpacing(4);
    receiptsLayout->addWidget(caption(QStringLiteral("This session")));
    // Added to the layout's own spacing of 4, this puts the rows 8 below the caption, as in the
    // other groups.
    receiptsLayout->addSpacing(4);
    receipts_->setSpacing(4);
    receiptsLayout->addLayout(receipts_);
    column->addWidget(receiptsGroup_);
    column->addStretch(1);
    // Comes after the content has its layout, as QScrollArea requires.
    setWidget(content);
    Palette::setFill(*viewport(), Palette::panel());

    connect(getCredits_, &QAbstractButton::clicked, this, [this] { openAccountPage(assistant_, *this); });
    connect(refresh_, &QAbstractButton::clicked, this, [this] { assistant_.refresh(); });
    new RefreshWhileShown(assistant_, *this);
    // Receipts are kept apart from the rest, so that a new balance or a finished refresh does not
    // rebuild the rows.
    assistantSubscription_ = assistant_.subscribe([this](AssistantService::Property property) {
        if (property == AssistantService::Property::receipts)
            showReceipts();
        else
            sync();
    });
    // Both are called once by hand to fill the panel, which has been built empty.
    sync();
    showReceipts();
}

QList<ReceiptRow*> AssistantPanel::receiptRows() const
{
    // The rows are found as children of the group and not kept in a list, so a row counts for as
    // long as it has its parent.
    return receiptsGroup_->findChildren<ReceiptRow*>();
}

void AssistantPanel::sync()
{
    const auto credits = assistant_.creditsLeft();
    balance_->setText(balanceText(credits));
    unit_->setText(unitText(credits));
    // Shown to anyone signed in, and to others when the catalog names an account page.
    getCredits_->setVisible(assistant_.isSignedIn() || assistant_.catalog().accountURL);
    const bool refreshing = assistant_.isRefreshing();
    refresh_->setText(refreshing ? QStringLiteral("Checking\u2026") : QStringLiteral("Refresh"));
    // Disabled while a refresh runs, so a second click cannot ask for another.
    refresh_->setEnabled(!refreshing);
    const auto& account = assistant_.account();
    const auto email = account ? qtText(account->email) : QString();
    email_->setText(email);
    // Hidden when there is no account or its address is empty.
    email_->setVisible(!email.isEmpty());

    picker_->sync();
    const auto* current = assistant_.currentModel();
    const auto summary = current ? qtText(current->summary) : QString();
    summary_->setText(summary);
    // Hidden when empty, so that no blank line and its spacing remain under the picker.
    summary_->setVisible(!summary.isEmpty());
    pictures_->setVisible(assistant_.catalog().pictures.has_value());
}

void AssistantPanel::showReceipts()
{
    // Off the list at once; deleted later, as a row may be the one being clicked.
    for (auto* row : receiptRows()) {
        row->hide();
        // Without its parent, the row leaves the layout and is no longer found by receiptRows(),
        // though it lives until control returns to the event loop.
        row->setParent(nullptr);
        row->deleteLater();
    }
    const auto& receipts = assistant_.receipts();
    // The list is cut after the first receiptLimit entries, in the service's order.
    const auto shown = std::min<std::size_t>(receipts.size(), receiptLimit);
    for (std::size_t index = 0; index < shown; ++index) {
        auto* row = new ReceiptRow(receipts[index]);
        // The block's identifier is copied into the handler, which does not depend on the
        // service's list staying as it is. A receipt without a block does nothing when clicked.
        connect(row, &QAbstractButton::clicked, this, [this, blockID = receipts[index].blockID] {
            if (blockID)
                model_.reveal(*blockID);
        });
        receipts_->addWidget(row);
    }
    // With no receipts, the caption goes too.
    receiptsGroup_->setVisible(!receipts.empty());
}

} // namespace vellory::app

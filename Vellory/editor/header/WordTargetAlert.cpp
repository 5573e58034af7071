/*
 * Asks for a word target in a small dialog and reports the answer by signal. The constructor
 * builds the widgets with the problem line hidden, and pressing Set sends the field's text through
 * the parser. A readable answer is emitted and closes the dialog; an unreadable one reveals the
 * problem line and leaves the dialog open.
 */
#include "editor/header/WordTargetAlert.h"

#include "core/Alert.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

WordTargetAlert::WordTargetAlert(const QString& kindLabel, std::optional<std::int64_t> target, QWidget* parent)
    : QDialog(parent)
    , field_(new QLineEdit(target ? QString::number(*target) : QString(), this))
    , problem_(new QLabel(QStringLiteral("Enter a whole number of words in digits, or leave the field empty."), this))
    , message_(QStringLiteral("How many words this ") + kindLabel
          + QStringLiteral(" should come to, counting anything inside it. Leave empty for none."))
{
    const QString title = QStringLiteral("Word target");
    Alert::prepareDialog(*this, title);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(sansFont(13, QFont::DemiBold));
    auto* message = new QLabel(message_, this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(sansFont(12));
    field_->setPlaceholderText(QStringLiteral("Words"));
    field_->setMinimumWidth(280);
    // With the current target selected, the first typed digit replaces it.
    field_->selectAll();
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setFont(sansFont(12));
    Palette::setTextColor(*problem_, Palette::orange());
    problem_->hide();

    auto* buttons = new QDialogButtonBox(this);
    set_ = buttons->addButton(QStringLiteral("Set"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    set_->setDefault(true);
    // Set goes to submit and not straight to accept, because accepting would close the dialog even
    // on unreadable text.
    connect(set_, &QPushButton::clicked, this, &WordTargetAlert::submit);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(message);
    layout->addWidget(field_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
}

QString WordTargetAlert::message() const
{
    return message_;
}

void WordTargetAlert::submit()
{
    const auto entry = readWordTarget(field_->text(), QLocale().groupSeparator());
    if (entry.kind == WordTargetEntry::Kind::unreadable) {
        problem_->show();
        // Taller by the problem's lines, so that it and the message show whole.
        layout()->activate();
        // The wrapped labels need a height that depends on the width. The dialog only grows: at
        // 200 with 230 needed it becomes 230, and one already taller keeps its height.
        resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
        field_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Blank text and zero both arrive as nullopt, which removes the target; 1200 arrives as 1200.
    // Emitting comes before accept, so directly connected receivers run before the dialog closes.
    Q_EMIT chosen(entry.kind == WordTargetEntry::Kind::target ? std::optional(entry.words) : std::nullopt);
    accept();
}

} // namespace vellory::app

/*
 * Builds the rename prompt from a heading and the current title. It changes nothing itself: the
 * caller shows it and reads title() once it has been accepted.
 */
#include "sidebar/RenameDialog.h"

#include "core/Alert.h"
#include "widgets/Fonts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellory::app {

RenameDialog::RenameDialog(const QString& heading, const QString& title, QWidget* parent)
    : QDialog(parent)
    , field_(new QLineEdit(title, this))
{
    Alert::prepareDialog(*this, heading);
    auto* label = new QLabel(heading, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(sansFont(13, QFont::DemiBold));
    field_->setPlaceholderText(QStringLiteral("Title"));
    field_->setMinimumWidth(280);
    // The old title starts out selected, so typing replaces it.
    field_->selectAll();
    auto* buttons = new QDialogButtonBox(this);
    rename_ = buttons->addButton(QStringLiteral("Rename"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Return in the field then accepts the dialog.
    rename_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(buttons);
}

// The text exactly as typed, neither trimmed nor checked: it can be empty or unchanged, which the
// caller has to deal with.
QString RenameDialog::title() const
{
    return field_->text();
}

} // namespace vellory::app
